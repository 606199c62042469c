/*
 * Picks the deadline a frame counts on; one exactly a period late keeps its own.
 */
#include "pacing/frame_schedule.hpp"

namespace frame_schedule {

Clock::time_point kept_deadline(Clock::time_point deadline, Clock::time_point start) {
    return start - deadline > period ? start : deadline;
}

} // namespace frame_schedule
