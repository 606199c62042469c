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
    // A frame late by up to `most_owed` keeps its deadline, so that the
    // frames after it catch up and hold the average. A browser held up by its
    // own painting (WebKit, 35 to 55 ms at each repaint of a page it draws in
    // software) calls back late and then at once for a frame it held back,
    // and calls back a little faster than 60 Hz between repaints: the game
    // makes up those frames on the callbacks that come early. A later frame
    // counts as `most_owed` late: owing more would crowd the second after
    // past the cap, and after a long stall (a hidden tab) rush out frames that
    // no one saw missing.
    deadline_ = std::max(deadline_, now - most_owed) + frame_schedule::period;
    recent_[oldest_] = now;
    oldest_ = (oldest_ + 1) % recent_.size();
    return true;
}
