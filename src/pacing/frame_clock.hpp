#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

#include "pacing/frame_schedule.hpp"

// Holds the desktop's loop to 60 frames per second. Each frame has a deadline
// on the steady clock that the loop sleeps until: no whole-millisecond rounding
// (16 ms would make 62.5 fps), no drift, and no busy wait.
class FrameClock {
public:
    using Clock = frame_schedule::Clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    static constexpr Clock::duration period = frame_schedule::period;

    // How soon a frame may start after the one before really started, while
    // the loop makes up for a late one: a little under the period, so that
    // catching up takes a few frames instead of showing one frame for a moment
    // only, which stutters.
    static constexpr Clock::duration shortest_gap = std::chrono::milliseconds{16};

    // The steady clock, and sleeping the thread.
    FrameClock();
    // Time as `now` tells it, and `sleep_until` to wait: a test's own.
    FrameClock(Now now, SleepUntil sleep_until);

    // The deadline of the frame that starts at `start`, the one before it
    // having been due at `previous`. A frame that starts a little late keeps
    // the schedule, which the frames after it make up; one that starts more
    // than a frame late, after a stall or the first frame, starts the schedule
    // again instead of rushing out the missed frames.
    static Clock::time_point next_deadline(Clock::time_point previous, Clock::time_point start);

    // Called once a frame has shown: sleeps until the next may start.
    void wait();

private:
    Now now_;
    SleepUntil sleep_until_;
    Clock::time_point deadline_;
    Clock::time_point started_;
    // When the latest frames showed, the oldest at `oldest_`; the earliest
    // time of all where there were none yet. A frame starts a second after
    // the oldest at the soonest: catching up never makes one too many.
    std::array<Clock::time_point, frame_schedule::most_in_a_second> shown_;
    std::size_t oldest_ = 0;
};
