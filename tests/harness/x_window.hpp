#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "sdl_handles.hpp"

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Throws when the server cannot be reached.
DisplayPtr open_display(const std::string& name);

// The top-level window that the process put on the screen (by _NET_WM_PID),
// once it is viewable; empty when none shows up in time.
std::optional<Window> wait_for_window_of(Display& display, pid_t pid, std::chrono::milliseconds timeout);

// What the server holds for this area of the window, copied into a surface of
// SDL's RGB888 layout, the one SDL draws in on a 24-bit X screen.
SurfacePtr grab(Display& display, Window window, SDL_Rect area = {0, 0, 800, 600});

// The same area of a surface, copied.
SurfacePtr crop(SDL_Surface& surface, SDL_Rect area);
