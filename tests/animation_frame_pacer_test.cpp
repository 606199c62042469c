#include "animation_frame_pacer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = AnimationFramePacer::Clock;

struct Display {
    std::string name;
    // The gap before the n-th callback.
    std::function<Clock::duration(int)> gap;
    double fps_at_least;
    Clock::duration shortest_frame_gap;
};

// The times of the frames that a minute of callbacks runs.
std::vector<Clock::time_point> frames_shown(const Display& display) {
    AnimationFramePacer pacer;
    std::vector<Clock::time_point> frames;
    Clock::time_point now{seconds{10}};
    for (int n = 0; now < Clock::time_point{seconds{70}}; ++n) {
        now += display.gap(n);
        if (pacer.frame_due(now)) {
            frames.push_back(now);
        }
    }
    return frames;
}

Clock::duration hz(double rate) { return std::chrono::duration_cast<Clock::duration>(seconds{1} / rate); }

TEST(AnimationFramePacer, HoldsEveryDisplayToSixtyFramesASecond) {
    const std::vector<Display> displays = {
        {"60 Hz", [](int) { return hz(60); }, 59.99, milliseconds{16}},
        {"59.94 Hz", [](int) { return hz(59.94); }, 59.93, milliseconds{16}},
        {"60.5 Hz", [](int) { return hz(60.5); }, 59.99, milliseconds{16}},
        {"60 Hz, frame times 1.5 ms off either way",
         [](int n) { return hz(60) + (n % 2 == 0 ? microseconds{1500} : -microseconds{1500}); }, 59.99,
         milliseconds{15}},
        {"120 Hz", [](int) { return hz(120); }, 59.99, milliseconds{16}},
        {"144 Hz", [](int) { return hz(144); }, 59.99, milliseconds{13}},
        {"callbacks every 7 ms", [](int) { return milliseconds{7}; }, 59.99, milliseconds{14}},
        {"240 Hz", [](int) { return hz(240); }, 59.99, milliseconds{16}},
        {"30 Hz", [](int) { return hz(30); }, 29.99, milliseconds{33}},
    };
    for (const Display& display : displays) {
        SCOPED_TRACE(display.name);
        const std::vector<Clock::time_point> frames = frames_shown(display);
        ASSERT_GT(frames.size(), 2U);
        // Any stretch of time holds one frame per period, and one more at
        // most: its first frame may have come late and its last early by
        // the slack.
        for (std::size_t first = 0; first < frames.size(); first += 97) {
            for (std::size_t last = first + 1; last < frames.size(); last += 53) {
                const auto most = (frames[last] - frames[first] + AnimationFramePacer::slack) / FrameClock::period + 1;
                ASSERT_LE(static_cast<std::int64_t>(last - first), most) << "frames " << first << " to " << last;
            }
        }
        const std::chrono::duration<double> span = frames.back() - frames.front();
        const double fps = static_cast<double>(frames.size() - 1) / span.count();
        EXPECT_GE(fps, display.fps_at_least);
        EXPECT_LE(fps, 60.02);
        Clock::duration shortest = std::chrono::hours{1};
        for (std::size_t i = 1; i < frames.size(); ++i) {
            shortest = std::min(shortest, frames[i] - frames[i - 1]);
        }
        EXPECT_GE(shortest, display.shortest_frame_gap);
    }
}

TEST(AnimationFramePacer, AfterAStallNoBurstAndTheScheduleGoesOn) {
    // A hidden tab, say: no callbacks for a while, then 144 Hz again.
    AnimationFramePacer pacer;
    Clock::time_point now{seconds{1}};
    ASSERT_TRUE(pacer.frame_due(now));
    now += seconds{5};
    ASSERT_TRUE(pacer.frame_due(now));
    const Clock::time_point after_stall = now;
    std::vector<Clock::time_point> frames;
    while (now < after_stall + seconds{1}) {
        now += hz(144);
        if (pacer.frame_due(now)) {
            frames.push_back(now);
        }
    }
    ASSERT_FALSE(frames.empty());
    EXPECT_GE(frames.front() - after_stall, AnimationFramePacer::shortest_gap);
    EXPECT_GE(frames.size(), 58U);
    EXPECT_LE(frames.size(), 60U);
}

} // namespace
