#include "frame_damage.hpp"

#include <poll.h>

#include <stdexcept>

FrameDamage::FrameDamage(Display& display, Window window) : display_(display) {
    int error_base = 0;
    if (XDamageQueryExtension(&display_, &event_base_, &error_base) == 0) {
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    // Raw rectangles: one report per drawing request, none merged away.
    damage_ = XDamageCreate(&display_, window, XDamageReportRawRectangles);
    // The server reports the whole window as damaged when the watch starts:
    // no drawing, so dropped.
    XSync(&display_, True);
}

FrameDamage::~FrameDamage() {
    XDamageDestroy(&display_, damage_);
    XSync(&display_, False);
}

namespace {

bool covers(const XRectangle& drawn, const XRectangle& area) {
    return drawn.x <= area.x && drawn.y <= area.y && drawn.x + drawn.width >= area.x + area.width &&
           drawn.y + drawn.height >= area.y + area.height;
}

} // namespace

bool FrameDamage::take_one(const XRectangle& area, unsigned long* request) {
    XEvent event;
    XNextEvent(&display_, &event);
    if (event.type != event_base_ + XDamageNotify) {
        return false;
    }
    const auto& report = reinterpret_cast<const XDamageNotifyEvent&>(event);
    if (request != nullptr) {
        *request = report.serial;
    }
    return covers(report.area, area);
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

int FrameDamage::take_before(unsigned long request, const XRectangle& area) {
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
        reports += take_one(area) ? 1 : 0;
    }
    return reports;
}

FrameDamage::Probe FrameDamage::probe() {
    Probe probe{NextRequest(&display_), Clock::now(), {}};
    XSync(&display_, False);
    probe.answered = Clock::now();
    return probe;
}

std::vector<unsigned long> FrameDamage::take_request_numbers(const XRectangle& area) {
    std::vector<unsigned long> numbers;
    for (int queued = XEventsQueued(&display_, QueuedAfterReading); queued > 0; --queued) {
        unsigned long request = 0;
        if (take_one(area, &request)) {
            numbers.push_back(request);
        }
    }
    return numbers;
}
