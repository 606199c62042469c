#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

// What a desktop's window manager reads from a top-level window and sends to it.

// _NET_WM_NAME, the UTF-8 title that desktops show.
std::string utf8_title(Display& display, Window window);

// The legacy WM_NAME, for window managers that read only that.
std::string legacy_title(Display& display, Window window);

struct SizeLimits {
    int min_width;
    int min_height;
    int max_width;
    int max_height;
};

// From WM_NORMAL_HINTS; empty unless both a minimum and a maximum are set.
std::optional<SizeLimits> size_limits(Display& display, Window window);

struct Icon {
    unsigned long width = 0;
    unsigned long height = 0;
    std::vector<unsigned long> argb; // row by row, 0xAARRGGBB
};

// Every image in _NET_WM_ICON, in order.
std::vector<Icon> icons(Display& display, Window window);

// True when WM_PROTOCOLS lists WM_DELETE_WINDOW.
bool takes_close_requests(Display& display, Window window);

// The close request a window manager sends when the player closes the window:
// a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
void request_close(Display& display, Window window);
