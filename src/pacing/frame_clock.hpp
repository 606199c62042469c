#pragma once

#include <chrono>

#include "pacing/frame_schedule.hpp"

// Holds the desktop's loop to at most 60 frames per second. Each frame has a
// deadline on the steady clock that the loop sleeps until: no whole-millisecond
// rounding (16 ms would make 62.5 fps), no drift, and no busy wait.
class FrameClock {
public:
    using Clock = frame_schedule::Clock;

    static constexpr Clock::duration period = frame_schedule::period;

    // How soon a frame may show after the one before while the loop makes up
    // for lost time; a little under the period, so that catching up takes a few
    // frames instead of showing one frame for a moment only, which stutters.
    // No frame starts before its deadline on the 60 fps schedule, so the loop
    // never gets ahead of a steady 60 frames per second.
    static constexpr Clock::duration shortest_gap = std::chrono::milliseconds{16};

    // When the next frame is due. A frame that ends a little late keeps the
    // schedule; after a stall of more than a frame the schedule starts again
    // from now instead of rushing out the missed frames.
    static Clock::time_point next_deadline(Clock::time_point previous, Clock::time_point now);

    // The soonest the next frame may start so that it shows no sooner than
    // shortest_gap after this one, which started at `started` and showed at
    // `now`. How long the next one takes to show is guessed from the shorter
    // of this frame and the one before: a frame held up by the window system
    // says nothing about the next.
    static Clock::time_point earliest_start(Clock::time_point started, Clock::time_point now,
                                            Clock::duration previous_length);

    void wait();

private:
    Clock::time_point deadline_ = Clock::now();
    Clock::time_point started_ = deadline_;
    Clock::duration previous_length_{};
};
