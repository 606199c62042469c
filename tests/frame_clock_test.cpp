#include <gtest/gtest.h>

#include "pacing/frame_clock.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = FrameClock::Clock;

TEST(FrameClock, PeriodIsNeverShorterThanASixtiethOfASecond) {
    EXPECT_GE(FrameClock::period * 60, std::chrono::seconds{1});
    EXPECT_LT(FrameClock::period * 60, std::chrono::seconds{1} + 1ms);
}

TEST(FrameClock, KeepsTheScheduleUnlessAFrameStalledLongerThanAFrame) {
    const Clock::time_point start{};
    const Clock::time_point on_schedule = start + FrameClock::period;
    struct Case {
        const char* what;
        Clock::duration now_after_start;
        Clock::time_point expected;
    };
    const Case cases[] = {
        {"frame done early", 1ms, on_schedule},
        {"frame done on its deadline", FrameClock::period, on_schedule},
        {"a little late: the schedule holds the average", FrameClock::period + 3ms, on_schedule},
        {"late by exactly a frame", FrameClock::period * 2, on_schedule},
        {"stalled: start again from now", 500ms, start + 500ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameClock::next_deadline(start, start + c.now_after_start), c.expected) << c.what;
    }
}

TEST(FrameClock, AFrameShowsNoSoonerThanTheShortestGapAfterTheOneBefore) {
    const Clock::time_point start{};
    struct Case {
        const char* what;
        Clock::duration shown_after_start;
        Clock::duration previous_length;
        std::chrono::microseconds expected_after_start;
    };
    const Case cases[] = {
        {"an ordinary frame: the schedule decides", 1ms, 1ms, 16ms},
        {"held up 4 ms on its way to the screen: the next waits as long", 5ms, 1ms, 20ms},
        {"slow frames, one after another: no waiting beyond their pace", 10ms, 10ms, 16ms},
        {"after one frame that was held up, an ordinary one", 1ms, 10ms, 16ms},
        {"the first frame, with none before it", 1ms, 0ms, 17ms},
    };
    for (const Case& c : cases) {
        const auto earliest = FrameClock::earliest_start(start, start + c.shown_after_start, c.previous_length);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(earliest - start).count(),
                  c.expected_after_start.count())
            << c.what << " (microseconds)";
    }
}

} // namespace
