#pragma once

#include <chrono>

// Holds the loop to at most 60 frames per second. Each frame has a deadline on
// the steady clock that the loop sleeps until: no whole-millisecond rounding
// (16 ms would make 62.5 fps), no drift, and no busy wait.
class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    // 1/60 s, rounded up so the rate never tops 60.
    static constexpr Clock::duration period = std::chrono::nanoseconds{16'666'667};

    // When the next frame may start. A frame that ends a little late keeps
    // the schedule; after a stall of more than a frame the schedule starts
    // again from now instead of rushing out the missed frames.
    static Clock::time_point next_deadline(Clock::time_point previous, Clock::time_point now);

    void wait();

private:
    Clock::time_point deadline_ = Clock::now();
};
