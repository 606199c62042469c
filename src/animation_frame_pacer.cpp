#include "animation_frame_pacer.hpp"

#include <algorithm>

bool AnimationFramePacer::frame_due(Clock::time_point now) {
    if (now < deadline_ - slack) {
        return false;
    }
    deadline_ = std::max(deadline_ + FrameClock::period, now + FrameClock::period - slack);
    return true;
}
