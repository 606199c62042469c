#include <gtest/gtest.h>

#include "frame_clock.hpp"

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

} // namespace
