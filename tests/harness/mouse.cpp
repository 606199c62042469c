/*
 * Turns window positions into screen positions and sends them as XTEST events, which may stay
 * queued until flush().
 */
#include "mouse.hpp"

#include <X11/extensions/XTest.h>

#include <stdexcept>

#include "x_window.hpp"

Mouse::Mouse(Display& display, Window window) : display_(display), window_(window) {
    require_xtest(display_);
    // The window's corner is looked up only once, so the window must not move during the life of
    // this object.
    Window child = None;
    XTranslateCoordinates(&display_, window_, DefaultRootWindow(&display_), 0, 0, &origin_x_, &origin_y_, &child);
}

void Mouse::move_to(int x, int y) { XTestFakeMotionEvent(&display_, -1, origin_x_ + x, origin_y_ + y, CurrentTime); }

void Mouse::press(unsigned button) { XTestFakeButtonEvent(&display_, button, True, CurrentTime); }

void Mouse::release(unsigned button) { XTestFakeButtonEvent(&display_, button, False, CurrentTime); }

void Mouse::click(int x, int y, unsigned button) {
    move_to(x, y);
    press(button);
    release(button);
}

void Mouse::refocus() {
    // Going through None makes the focus really change even if the window already had it.
    XSetInputFocus(&display_, None, RevertToNone, CurrentTime);
    XSetInputFocus(&display_, window_, RevertToNone, CurrentTime);
}

void Mouse::flush() { XSync(&display_, False); }
