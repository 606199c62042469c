#include "toolkit.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "window_system.hpp"

StartupError sdl_failure(const std::string& what) { return StartupError(what + ": " + SDL_GetError()); }

StartupError ttf_failure(const std::string& what) { return StartupError(what + ": " + TTF_GetError()); }

SdlVideo::SdlVideo() {
    // A press that brings the window to the front counts like any other. Set
    // at default priority so the player's environment can still say otherwise.
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_DEFAULT);

    choose_window_system();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw sdl_failure("no display: SDL could not start its video");
    }
    tune_window_system();
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

TtfLibrary::TtfLibrary() {
    if (TTF_Init() != 0) {
        throw ttf_failure("SDL_ttf could not start");
    }
}

TtfLibrary::~TtfLibrary() { TTF_Quit(); }
