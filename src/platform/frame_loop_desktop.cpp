// The desktop drives its own frames: run one, then sleep until the next is due.
#include "platform/frame_loop.hpp"

#include "app.hpp"
#include "pacing/frame_clock.hpp"

void run_frames(std::unique_ptr<App> app) {
    FrameClock clock;
    while (app->game.running) {
        app->run_frame();
        clock.wait();
    }
}
