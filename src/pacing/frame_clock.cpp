#include "pacing/frame_clock.hpp"

#include <algorithm>
#include <thread>
#include <utility>

FrameClock::FrameClock()
    : FrameClock(Clock::now, [](Clock::time_point until) { std::this_thread::sleep_until(until); }) {}

FrameClock::FrameClock(Now now, SleepUntil sleep_until)
    : now_(std::move(now)),
      sleep_until_(std::move(sleep_until)),
      deadline_(now_()),
      planned_(deadline_),
      started_(deadline_) {
    shown_.fill(Clock::time_point::min());
}

FrameClock::Clock::time_point FrameClock::next_deadline(Clock::time_point previous, Clock::time_point start) {
    return frame_schedule::kept_deadline(previous + period, start);
}

FrameClock::Clock::time_point FrameClock::earliest_start(Clock::time_point started, Clock::time_point now,
                                                         Clock::duration previous_length) {
    return now + shortest_gap - std::min(now - started, previous_length);
}

void FrameClock::wait() {
    const Clock::time_point now = now_();
    const Clock::time_point due = deadline_ + period;
    shown_[oldest_] = now;
    oldest_ = (oldest_ + 1) % shown_.size();
    Clock::time_point start = std::max({due, planned_ + shortest_gap, shown_[oldest_] + std::chrono::seconds{1}});
    if (now > planned_ + shortest_gap) {
        // This frame took longer than the gap: the next would show at once.
        start = std::max(start, earliest_start(started_, now, previous_length_));
    }
    // Where the frame after a stall really starts, there its schedule begins:
    // counted from the end of this frame, it would be a frame behind.
    start = std::max(start, now);
    deadline_ = next_deadline(deadline_, start);
    planned_ = start;
    previous_length_ = now - started_;
    sleep_until_(start);
    started_ = now_();
}
