#include "toolkit.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string_view>

StartupError sdl_failure(const std::string& what) { return StartupError(what + ": " + SDL_GetError()); }

StartupError ttf_failure(const std::string& what) { return StartupError(what + ": " + TTF_GetError()); }

namespace {

// Window systems are a choice only where X11 and Wayland live. Elsewhere
// (Windows, macOS) SDL has one native video driver and finds it by itself.
#if defined(__unix__) && !defined(__APPLE__)
#define TRULLEVIPP_NAMED_WINDOW_SYSTEMS 1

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
#endif

} // namespace

SdlVideo::SdlVideo() {
    // A press that brings the window to the front counts like any other. Set
    // at default priority so the player's environment can still say otherwise.
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_DEFAULT);

    // Left to itself, SDL probes every window system it knows (some print
    // complaints of their own) and then falls back to drawing offscreen, where
    // nobody sees the game. So it tries only the ones this session names,
    // unless the player picks a driver in SDL_VIDEODRIVER.
#ifdef TRULLEVIPP_NAMED_WINDOW_SYSTEMS
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        const std::string drivers = named_window_systems();
        if (drivers.empty()) {
            throw StartupError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw sdl_failure("no display: SDL could not start its video");
    }
    const std::string_view driver{SDL_GetCurrentVideoDriver()};
    // On X11 SDL presents the window surface through an OpenGL texture by
    // default; without a GPU that is Mesa's software rasteriser, about ten
    // times the CPU and memory of X11's shared-memory path. Wayland has no such
    // path, so only X11 gets the hint.
    if (driver == "x11") {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

TtfLibrary::TtfLibrary() {
    if (TTF_Init() != 0) {
        throw ttf_failure("SDL_ttf could not start");
    }
}

TtfLibrary::~TtfLibrary() { TTF_Quit(); }
