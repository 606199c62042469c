#pragma once

#include <chrono>
#include <cstddef>

// The 60 fps schedule that both frame loops keep, the desktop's sleeping one
// and the browser's animation frames: deadlines one period apart on the
// steady clock.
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
