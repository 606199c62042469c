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

    // Takes the reports of every drawing that the server did before it
    // handled `request`, a request of this connection that has had its reply
    // (NextRequest before an XGetImage, say), and says how many there were.
    // Reports of drawing done after it stay for the next call: so a look at
    // the window is paired with exactly the frames that it shows.
    int take_before(unsigned long request);

    // The time the next report was read here, or nothing within the timeout.
    std::optional<Clock::time_point> next(std::chrono::milliseconds timeout);

private:
    // One report taken from the queue; false for another kind of event.
    bool take_one();

    Display& display_;
    Damage damage_ = 0;
    int event_base_ = 0;
};
