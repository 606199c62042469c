/*
 * Sleeps the loop until deadlines one period apart.
 */
#include "frame_clock.hpp"

#include <thread>

FrameClock::Clock::time_point FrameClock::next_deadline(Clock::time_point previous, Clock::time_point now) {
    const Clock::time_point next = previous + period;
    // When at most a period late, `next` has passed and the sleep returns at once.
    return now - next > period ? now : next;
}

void FrameClock::wait() {
    deadline_ = next_deadline(deadline_, Clock::now());
    std::this_thread::sleep_until(deadline_);
}
