#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "harness/game_process.hpp"
#include "sdl_handles.hpp"

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Throws when the server cannot be reached.
DisplayPtr open_display(const std::string& name);

// Throws when the server lacks XTEST, through which the tests press keys and
// buttons as a player does.
void require_xtest(Display& display);

// The top-level window that the process has on the screen (by _NET_WM_PID)
// and viewable now, if any.
std::optional<Window> window_of(Display& display, pid_t pid);

// The same, once the game has put it there, however long that takes; throws,
// with what the game printed, when the game ends first.
Window wait_for_window_of(Display& display, GameProcess& game);

// What the server holds for this area of the window, copied into a surface of
// SDL's RGB888 layout, the one SDL draws in on a 24-bit X screen.
SurfacePtr grab(Display& display, Window window, SDL_Rect area = {0, 0, 800, 600});

// The same area of a surface, copied.
SurfacePtr crop(SDL_Surface& surface, SDL_Rect area);
