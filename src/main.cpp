#include <cstdlib>
#include <exception>
#include <memory>

#include "app.hpp"
#include "platform/failure_report.hpp"
#include "platform/frame_loop.hpp"

int main() {
    try {
        run_frames(std::make_unique<App>());
    } catch (const std::exception& error) {
        report_failure(error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
