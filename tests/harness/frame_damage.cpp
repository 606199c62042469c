#include "frame_damage.hpp"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

FrameDamage::FrameDamage(Display& display, Window window) : display_(display) {
    int error_base = 0;
    if (XDamageQueryExtension(&display_, &event_base_, &error_base) == 0) {
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    // Raw rectangles: one report per drawing request, none merged away.
    damage_ = XDamageCreate(&display_, window, XDamageReportRawRectangles);
    XSync(&display_, False);
}

FrameDamage::~FrameDamage() {
    XDamageDestroy(&display_, damage_);
    XSync(&display_, False);
}

bool FrameDamage::take_one() {
    XEvent event;
    XNextEvent(&display_, &event);
    if (event.type != event_base_ + XDamageNotify) {
        return false;
    }
    // A request that damaged several rectangles reports each; "more" marks all
    // but the last.
    return reinterpret_cast<const XDamageNotifyEvent&>(event).more == False;
}

bool FrameDamage::wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (XEventsQueued(&display_, QueuedAfterReading) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{ConnectionNumber(&display_), POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
    }
    return true;
}

int FrameDamage::take_before(unsigned long request) {
    // Every event sent before the reply to `request` has arrived with it;
    // Xlib may have read some sent after it too.
    int reports = 0;
    for (int queued = XEventsQueued(&display_, QueuedAfterReading); queued > 0; --queued) {
        // An event carries the number of the last request of this connection
        // that the server had handled when it sent the event.
        XEvent event;
        XPeekEvent(&display_, &event);
        if (event.xany.serial >= request) {
            break;
        }
        reports += take_one() ? 1 : 0;
    }
    return reports;
}

std::optional<FrameDamage::Clock::time_point> FrameDamage::next(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!wait(std::max(left, std::chrono::milliseconds{0}))) {
            return std::nullopt;
        }
        if (take_one()) {
            return Clock::now();
        }
    }
}
