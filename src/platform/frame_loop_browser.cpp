// The browser drives the frames: it calls back at each of the display's
// animation frames, and a page must return to it between frames, so main
// returns and the run lives on in the callbacks. A hidden tab gets no
// animation frames, and so no frames and no income, as the frame counting
// implies.
#include "platform/frame_loop.hpp"

#include <emscripten/html5.h>

#include <chrono>
#include <exception>

#include "app.hpp"
#include "pacing/animation_frame_pacer.hpp"
#include "platform/failure_report.hpp"
#include "platform/page_texts_browser.hpp"

namespace {

struct BrowserRun {
    std::unique_ptr<App> app;
    AnimationFramePacer pacer;
    PageTexts page_texts;
};

// The run's one owner from main's return until the game ends.
std::unique_ptr<BrowserRun> current_run;

// `frame_time` is the display's frame time that the browser hands every
// animation frame callback: steady from one frame to the next where the time
// the callback runs at jitters by milliseconds with the page's other work.
// That is why the loop is the browser's animation frame loop itself and not
// emscripten's main loop, which keeps the frame time to itself.
EM_BOOL on_animation_frame(double frame_time, void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    const auto since_page_start = std::chrono::duration<double, std::milli>(frame_time);
    const AnimationFramePacer::Clock::time_point now{
        std::chrono::duration_cast<AnimationFramePacer::Clock::duration>(since_page_start)};
    if (!run.pacer.frame_due(now)) {
        return EM_TRUE;
    }
    try {
        run.app->run_frame();
        run.page_texts.after_frame(*run.app);
    } catch (const std::exception& error) {
        report_failure(error.what());
        current_run.reset();
        return EM_FALSE;
    }
    if (!run.app->game.running) {
        current_run.reset();
        return EM_FALSE;
    }
    return EM_TRUE;
}

} // namespace

void run_frames(std::unique_ptr<App> app) {
    current_run = std::make_unique<BrowserRun>(BrowserRun{std::move(app), {}, {}});
    emscripten_request_animation_frame_loop(on_animation_frame, current_run.get());
}
