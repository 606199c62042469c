#include "pacing/animation_frame_pacer.hpp"

bool AnimationFramePacer::frame_due(Clock::time_point now) {
    if (now < deadline_ - slack) {
        return false;
    }
    // The deadlines alone allow a frame that ran up to a period late to be
    // followed by frames a slack early, a little more than 61 a second; the
    // frame that would make one too many waits for the next callback.
    if (recent_[oldest_] >= now - std::chrono::seconds{1}) {
        return false;
    }
    // A frame late by up to a period keeps its deadline, so that a display a
    // little faster than 60 Hz, whose frames fall behind by one callback now
    // and then, catches up and holds the average.
    deadline_ = frame_schedule::kept_deadline(deadline_, now) + frame_schedule::period;
    recent_[oldest_] = now;
    oldest_ = (oldest_ + 1) % recent_.size();
    return true;
}
