#include "pacing/frame_clock.hpp"

#include <algorithm>
#include <thread>

FrameClock::Clock::time_point FrameClock::next_deadline(Clock::time_point previous, Clock::time_point now) {
    return frame_schedule::kept_deadline(previous + period, now);
}

FrameClock::Clock::time_point FrameClock::earliest_start(Clock::time_point started, Clock::time_point now,
                                                         Clock::duration previous_length) {
    return now + shortest_gap - std::min(now - started, previous_length);
}

void FrameClock::wait() {
    const Clock::time_point now = Clock::now();
    deadline_ = next_deadline(deadline_, now);
    const Clock::time_point start = std::max(deadline_, earliest_start(started_, now, previous_length_));
    previous_length_ = now - started_;
    std::this_thread::sleep_until(start);
    started_ = Clock::now();
}
