// The canvas keeps what it was handed last, and a put costs some browsers much
// the same whatever its size: it gets only what the frame changed, and
// nothing at all while the frame stays the same. SDL's web framebuffer
// (patched) puts the whole frame itself when the canvas may have lost it.
#include "present.hpp"

#include <SDL.h>

#include <optional>

void present(SDL_Window& window, const FrameChange& change) {
    const std::optional<Rect> changed = change.area();
    if (!changed) {
        SDL_UpdateWindowSurfaceRects(&window, nullptr, 0);
        return;
    }
    const SDL_Rect area{changed->x, changed->y, changed->w, changed->h};
    SDL_UpdateWindowSurfaceRects(&window, &area, 1);
}
