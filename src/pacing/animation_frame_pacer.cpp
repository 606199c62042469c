#include "pacing/animation_frame_pacer.hpp"

#include <algorithm>

bool AnimationFramePacer::frame_due(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        deadline_ = now;
    }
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
    // and then, catches up and holds the average. A later one counts as a
    // period late: a browser held up by its own painting (WebKit, some 20 to
    // 50 ms at each repaint of a page it draws in software) calls back late
    // and then at once for the frame it held back, and the game makes that
    // one up too. More would crowd the second after past the cap, and after a
    // long stall (a hidden tab) rush out frames that no one saw missing.
    deadline_ = std::max(deadline_, now - frame_schedule::period) + frame_schedule::period;
    recent_[oldest_] = now;
    oldest_ = (oldest_ + 1) % recent_.size();
    return true;
}
