#pragma once

#include <array>
#include <cstddef>

#include "pacing/frame_schedule.hpp"

// Holds frames driven by someone else's callbacks, the browser's animation
// frames, to 60 a second. A display of 60 Hz or less runs a frame at every
// callback; a faster one (75, 90, 144 Hz) calls more often than the game may
// draw, and the callbacks in between are passed over.
class AnimationFramePacer {
public:
    using Clock = frame_schedule::Clock;

    AnimationFramePacer() { recent_.fill(Clock::time_point::min()); }

    // How early a callback may come before its frame's deadline and still run
    // it. Browsers hand each callback its display frame's time off by up to
    // 2 ms either way, so two callbacks a period apart may seem 4 ms nearer: a
    // 60 Hz display must not lose a frame for that. More than those 4 ms also
    // keeps a frame that comes one callback late, on a display a little faster
    // than 60 Hz, within the lateness the schedule makes up.
    static constexpr Clock::duration slack = std::chrono::microseconds{4500};

    static constexpr std::size_t most_in_a_second = frame_schedule::most_in_a_second;

    // How far behind its schedule the game may fall and still catch up: two
    // frames, which it may then run a callback after another.
    static constexpr Clock::duration most_owed = 2 * frame_schedule::period;

    // Whether the callback at `now` runs a frame. At most one frame per
    // callback, on average 60 a second where the display allows, and never
    // more than `most_in_a_second` within one second.
    bool frame_due(Clock::time_point now);

private:
    // The first frame is due whenever its callback comes.
    bool started_ = false;
    Clock::time_point deadline_{};
    // The times of the latest frames, the oldest at `oldest_`; the earliest
    // time of all where there were none yet.
    std::array<Clock::time_point, most_in_a_second> recent_;
    std::size_t oldest_ = 0;
};
