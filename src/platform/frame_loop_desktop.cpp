// The desktop drives its own frames: run one, then sleep until the next is due.
// Screen readers are served between frames, on this thread.
#include "platform/frame_loop.hpp"

#include "app.hpp"
#include "pacing/frame_clock.hpp"
#include "platform/screen_readers.hpp"

void run_frames(std::unique_ptr<App> app) {
    FrameClock clock;
    ScreenReaders screen_readers(*app);
    while (app->game.running) {
        screen_readers.serve();
        app->run_frame();
        screen_readers.after_frame(FrameClock::Clock::now());
        clock.wait();
    }
}
