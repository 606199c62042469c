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
    // it. Callbacks of a 60 Hz display are a period apart only on average; a
    // little jitter must not drop a frame, and a faster display's callbacks a
    // whole display period early must not catch one.
    static constexpr Clock::duration slack = std::chrono::milliseconds{4};

    // Whether the callback at `now` runs a frame. The deadlines stay on a
    // schedule of one period each, so no second holds more than 60 frames; a
    // callback that comes late moves the schedule along instead of letting the
    // frames after it come in a burst.
    bool frame_due(Clock::time_point now);

private:
    Clock::time_point deadline_{};
};
