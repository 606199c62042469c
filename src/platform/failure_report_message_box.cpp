// Windows: a GUI program's stderr goes nowhere the player looks, so the reason
// is shown in a message box, which stays until the player dismisses it.
#include "platform/failure_report.hpp"

#include <SDL.h>

void report_failure(const char* reason) {
    // Works before SDL has started and after it has shut down; SDL's own
    // fallback to stderr is all there is if even the box fails.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Trullevipp", reason, nullptr);
}
