// X11 and Wayland: left to itself, SDL probes every window system it knows
// (some print complaints of their own) and then falls back to drawing
// offscreen, where nobody sees the game. So it tries only the ones this session
// names, unless the player picks a driver in SDL_VIDEODRIVER.
#include "window_system.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "startup_error.hpp"

namespace {

// In SDL's own order of preference.
std::string named_window_systems() {
    std::string drivers;
    if (std::getenv("DISPLAY") != nullptr) {
        drivers = "x11";
    }
    if (std::getenv("WAYLAND_DISPLAY") != nullptr) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    return drivers;
}

} // namespace

void choose_window_system() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
        return;
    }
    const std::string drivers = named_window_systems();
    if (drivers.empty()) {
        throw StartupError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

void tune_window_system() {
    // On X11 SDL presents the window surface through an OpenGL texture by
    // default; without a GPU that is Mesa's software rasteriser, several times
    // the CPU and memory of X11's shared-memory path (docs/benchmark.md sets
    // the two side by side). Wayland has no such path, so only X11 gets the
    // hint.
    if (std::string_view{SDL_GetCurrentVideoDriver()} == "x11") {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
}
