#pragma once

#include "frame_clock.hpp"

// Holds frames driven by someone else's callbacks, the browser's animation
// frames, to at most 60 a second. A 60 Hz display shows every callback; a
// faster one (120 or 144 Hz) calls more often than the game may draw, and the
// callbacks in between are passed over.
class AnimationFramePacer {
public:
    using Clock = FrameClock::Clock;

    // How early a callback may come before its frame's deadline and still run
    // it: a display a hair faster than 60 Hz, or one whose frame times jitter,
    // must not drop a frame now and then; a faster display's callbacks, a
    // whole display frame early, must not catch one.
    static constexpr Clock::duration slack = std::chrono::milliseconds{4};

    // No frame sooner than this after the one before, so that a late frame is
    // not followed at once by the next: just under two frames of a 144 Hz display.
    static constexpr Clock::duration shortest_gap = std::chrono::milliseconds{12};

    // Whether the callback at `now` runs a frame. The deadlines are one
    // FrameClock period apart, so no stretch of time holds more than 60
    // frames a second.
    bool frame_due(Clock::time_point now);

private:
    Clock::time_point deadline_{};
    Clock::time_point previous_{Clock::time_point::min()};
};
