// Nearly an hour of play at 60 fps squeezed into a minute: the real frame,
// back to back with the wait left out, and random presses mixed in. Whatever
// a frame allocates it must give back, so resident memory stays flat once warm.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "app.hpp"
#include "play_generator.hpp"
#include "sdl_test_support.hpp"

namespace {

constexpr int warm_up_frames = 5'000;
#ifdef TRULLEVIPP_SANITIZED
// AddressSanitizer holds freed memory back on purpose and keeps shadow memory
// of its own, so resident memory says nothing about the game there; the soak
// runs shorter and leaves leaks to LeakSanitizer at the exit.
constexpr int soak_frames = 20'000;
constexpr bool resident_memory_is_the_games = false;
#else
constexpr int soak_frames = 200'000;
constexpr bool resident_memory_is_the_games = true;
#endif
constexpr int frames_between_samples = 1'000;
constexpr long allowed_growth_kib = 1024;
// A soak that hangs spins, so what ends it is the processor time it may take:
// about a tenth of this here, and the same on a busy machine, whose wall clock
// (CTest's timeout) stretches. The kernel ends it past this with SIGXCPU.
constexpr rlim_t most_cpu_seconds = 600;

// VmRSS of this process in KiB, or -1 when it cannot be read.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

void play_frames(App& app, PlayGenerator& generator, int frames) {
    for (int i = 0; i < frames; ++i) {
        for (const PlayEvent& event : generator.next_batch()) {
            if (event.kind == PlayEvent::Kind::press) {
                push_press(event.x, event.y, event.button);
            }
        }
        app.run_frame();
    }
}

TEST(Soak, ResidentMemoryStaysFlatOverLongPlay) {
    rlimit cpu_time{};
    cpu_time.rlim_cur = most_cpu_seconds;
    cpu_time.rlim_max = most_cpu_seconds + 10;
    ASSERT_EQ(setrlimit(RLIMIT_CPU, &cpu_time), 0) << "no limit on the processor time";
    use_dummy_video_driver();
    App app;
    PlayGenerator generator(20'000);
    play_frames(app, generator, warm_up_frames);
    const long warm = resident_kib();
    ASSERT_GT(warm, 0) << "no VmRSS in /proc/self/status";

    long highest = warm;
    const auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < soak_frames; done += frames_between_samples) {
        play_frames(app, generator, frames_between_samples);
        highest = std::max(highest, resident_kib());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    std::cout << soak_frames << " frames after " << warm_up_frames << " to warm up, "
              << took.count() * 1e6 / soak_frames << " us a frame; resident " << warm << " KiB warm, at most "
              << highest << " KiB, at the end " << resident_kib() << " KiB; points " << to_decimal(app.game.points)
              << '\n';
    if (resident_memory_is_the_games) {
        EXPECT_LE(highest - warm, allowed_growth_kib) << "resident memory grew by " << highest - warm << " KiB";
    }
    EXPECT_GT(app.game.per_click, 1U) << "the soak never bought anything";
}

} // namespace
