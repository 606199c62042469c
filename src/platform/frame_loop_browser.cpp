// The browser drives the frames: it calls back at each of the display's
// animation frames, and a page must return to it between frames, so main
// returns and the run lives on in the loop. A hidden tab gets no animation
// frames, and so no frames and no income, as the frame counting implies.
#include "platform/frame_loop.hpp"

#include <emscripten.h>

#include <exception>

#include "animation_frame_pacer.hpp"
#include "app.hpp"
#include "platform/failure_report.hpp"

namespace {

struct BrowserRun {
    std::unique_ptr<App> app;
    AnimationFramePacer pacer;
};

// The run's one owner from main's return until the game ends.
std::unique_ptr<BrowserRun> current_run;

void end_run() {
    emscripten_cancel_main_loop();
    current_run.reset();
}

void on_animation_frame(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    if (!run.pacer.frame_due(AnimationFramePacer::Clock::now())) {
        return;
    }
    try {
        run.app->run_frame();
    } catch (const std::exception& error) {
        report_failure(error.what());
        end_run();
        return;
    }
    if (!run.app->game.running) {
        end_run();
    }
}

} // namespace

void run_frames(std::unique_ptr<App> app) {
    current_run = std::make_unique<BrowserRun>(BrowserRun{std::move(app), {}});
    // 0 frames per second: the browser's animation frames set the pace. No
    // simulated infinite loop: main returns and the page stays responsive.
    emscripten_set_main_loop_arg(on_animation_frame, current_run.get(), 0, false);
}
