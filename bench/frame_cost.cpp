// What one frame of the real game costs with the wait left out: the frame
// itself, App::run_frame, run back to back in a real window on an X server of
// its own. Prints one "name value" line per figure.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app.hpp"
#include "figures.hpp"
#include "harness/xvfb.hpp"

namespace {

int run(int frames) {
    const Xvfb xvfb;
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    App app;
    for (int frame = 0; frame < 120; ++frame) { // warm-up: caches, glyphs, the server's first copies
        app.run_frame();
    }
    // Each frame's CPU time on its own too, for the spread beside the mean.
    std::vector<double> each;
    each.reserve(static_cast<std::size_t>(frames));
    const Clock::duration cpu_before = cpu_time(getpid());
    const Clock::time_point before = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        const Clock::duration frame_before = cpu_time(getpid());
        app.run_frame();
        each.push_back(ms(cpu_time(getpid()) - frame_before));
    }
    const double wall = ms(Clock::now() - before);
    const double cpu = ms(cpu_time(getpid()) - cpu_before);
    std::printf("cpu_ms_per_frame %.3f\n", cpu / frames);
    std::printf("cpu_median_ms %.3f\n", percentile(each, 0.5));
    std::printf("cpu_p95_ms %.3f\n", percentile(each, 0.95));
    std::printf("wall_ms_per_frame %.3f\n", wall / frames);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1200;
    try {
        return run(frames > 0 ? frames : 1);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "frame_cost: %s\n", error.what());
        return 1;
    }
}
