#include "pacing/frame_clock.hpp"

#include <algorithm>
#include <thread>
#include <utility>

FrameClock::FrameClock()
    : FrameClock(Clock::now, [](Clock::time_point until) { std::this_thread::sleep_until(until); }) {}

FrameClock::FrameClock(Now now, SleepUntil sleep_until)
    : now_(std::move(now)), sleep_until_(std::move(sleep_until)), deadline_(now_()), started_(deadline_) {
    shown_.fill(Clock::time_point::min());
}

FrameClock::Clock::time_point FrameClock::next_deadline(Clock::time_point previous, Clock::time_point start) {
    return frame_schedule::kept_deadline(previous + period, start);
}

void FrameClock::wait() {
    const Clock::time_point now = now_();
    shown_[oldest_] = now;
    oldest_ = (oldest_ + 1) % shown_.size();
    // After a stall `now` is the latest of these, and the schedule starts
    // again there: counted from the end of this frame, not from before it.
    const Clock::time_point start =
        std::max({deadline_ + period, started_ + shortest_gap, shown_[oldest_] + std::chrono::seconds{1}, now});
    deadline_ = next_deadline(deadline_, start);
    sleep_until_(start);
    started_ = now_();
}
