#include "animation_frame_pacer.hpp"

bool AnimationFramePacer::frame_due(Clock::time_point now) {
    if (now < deadline_ - slack || now < previous_ + shortest_gap) {
        return false;
    }
    // A frame that comes a little late keeps the schedule, so the next may
    // catch up; after a stall of more than a period (a hidden tab, a busy
    // page) the schedule starts again from this frame instead of rushing out
    // the missed ones.
    const bool stalled = now - deadline_ > FrameClock::period;
    deadline_ = (stalled ? now : deadline_) + FrameClock::period;
    previous_ = now;
    return true;
}
