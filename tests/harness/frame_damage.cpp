#include "frame_damage.hpp"

#include <poll.h>

#include <stdexcept>
#include <string>

#include "patience.hpp"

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

void FrameDamage::wait(GameProcess& game) {
    Patience patience("the game to draw");
    while (XEventsQueued(&display_, QueuedAfterReading) == 0) {
        if (game.has_ended()) {
            throw std::runtime_error("the game ended (status " + std::to_string(game.exit_status()) +
                                     "); it printed: " + game.output());
        }
        patience.note();
        // Back now and then to see whether the game still runs.
        pollfd ready{ConnectionNumber(&display_), POLLIN, 0};
        poll(&ready, 1, 100);
    }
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
