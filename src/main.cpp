#include <cstdlib>
#include <exception>
#include <memory>

#include "app.hpp"
#include "platform/failure_report.hpp"
#include "platform/frame_loop.hpp"

// SDL's main on Windows takes the arguments; the game reads none.
int main(int /*argc*/, char* /*argv*/[]) {
    try {
        run_frames(std::make_unique<App>());
    } catch (const std::exception& error) {
        report_failure(error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
