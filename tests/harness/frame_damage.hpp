#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <vector>

#include "harness/game_process.hpp"

// Every drawing into a window, as the X server's DAMAGE extension reports it,
// one report per drawing request. The Linux game puts each frame on the screen
// with one request; an image too large for one request comes in strips, each
// reported on its own. A frame is therefore counted by the report that covers
// a given area: all of the window, or the part of it a test looks at. Owns the
// events of its connection: give it one that nothing else reads events from.
class FrameDamage {
public:
    using Clock = std::chrono::steady_clock;

    // Throws when the server lacks DAMAGE.
    FrameDamage(Display& display, Window window);
    ~FrameDamage();
    FrameDamage(const FrameDamage&) = delete;
    FrameDamage& operator=(const FrameDamage&) = delete;

    // Waits until a report has arrived, however long the game takes to draw;
    // throws, with what the game printed, when it ends first.
    void wait(GameProcess& game);

    // Takes the reports of every drawing that the server did before it
    // handled `request`, a request of this connection that has had its reply
    // (NextRequest before an XGetImage, say), and says how many covered all of
    // `area`. Reports of drawing done after it stay for the next call: so a
    // look at the window is paired with exactly the frames that it shows.
    int take_before(unsigned long request, const XRectangle& area);

    // A request with a reply, sent and answered: the server handled it between
    // `sent` and `answered`, after the drawing reported with a lower number.
    struct Probe {
        unsigned long request;
        Clock::time_point sent;
        Clock::time_point answered;
    };
    Probe probe();

    // Takes every report that has arrived, and for each that covered all of
    // `area` the number of the last request of this connection that the
    // server had handled before it drew.
    std::vector<unsigned long> take_request_numbers(const XRectangle& area);

private:
    // One report taken from the queue, if it covered all of `area`; false for
    // another report or another kind of event.
    bool take_one(const XRectangle& area, unsigned long* request = nullptr);

    Display& display_;
    Damage damage_ = 0;
    int event_base_ = 0;
};
