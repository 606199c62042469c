// The browser has one window system, which SDL finds; what the page needs is
// where SDL listens for keys.
#include "window_system.hpp"

#include <SDL.h>

void choose_window_system() {
    // SDL listens to the keys on the whole page by default and cancels Tab
    // there, so no button of the page could be reached. The game reads no key:
    // SDL listens on the canvas instead, which never has the focus, and the
    // page's buttons get Tab, Enter and Space. SDL reads it when it makes the
    // window.
    SDL_SetHintWithPriority(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas", SDL_HINT_DEFAULT);
}

void tune_window_system() {}
