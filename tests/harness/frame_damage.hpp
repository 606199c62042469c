#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <optional>

// Every drawing into the window, as the X server's DAMAGE extension reports it.
// The game puts each frame into its window with one request, so each report
// is one presented frame. Owns the events of its connection: give it one that
// nothing else reads events from.
class FrameDamage {
public:
    using Clock = std::chrono::steady_clock;

    // Throws when the server lacks DAMAGE.
    FrameDamage(Display& display, Window window);
    ~FrameDamage();
    FrameDamage(const FrameDamage&) = delete;
    FrameDamage& operator=(const FrameDamage&) = delete;

    // Waits until a report has arrived, or the timeout passes; false then.
    bool wait(std::chrono::milliseconds timeout);

    // Takes the reports that have already arrived, without reading more from
    // the server, and says how many there were. Called right after a request
    // with a reply (an XGetImage), that is every drawing the server did before
    // it answered, and nothing after.
    int take_arrived();

    // The time the next report was read here, or nothing within the timeout.
    std::optional<Clock::time_point> next(std::chrono::milliseconds timeout);

private:
    // One report taken from the queue; false for another kind of event.
    bool take_one();

    Display& display_;
    Damage damage_ = 0;
    int event_base_ = 0;
};
