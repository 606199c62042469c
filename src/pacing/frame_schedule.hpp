#pragma once

#include <chrono>
#include <cstddef>

// The 60 fps period and cap that both frame loops hold to. The desktop's
// sleeps to deadlines one period apart, kept by kept_deadline; the browser's
// picks among the display's animation frames and may owe up to two periods
// (animation_frame_pacer.hpp).
namespace frame_schedule {

using Clock = std::chrono::steady_clock;

// 1/60 s, rounded up so the rate never tops 60.
inline constexpr Clock::duration period = std::chrono::nanoseconds{16'666'667};

// At most this many frames in any second: one more than 60, since frames
// that ran late may catch up.
inline constexpr std::size_t most_in_a_second = 61;

// The deadline a frame starting at `start` is counted on, given the one it
// was due at: its own while it is at most a period late, so the frames after
// it catch up and the average holds; after a longer stall (a busy system, a
// hidden tab) the schedule starts again from `start` instead of rushing out
// the missed frames.
Clock::time_point kept_deadline(Clock::time_point deadline, Clock::time_point start);

} // namespace frame_schedule
