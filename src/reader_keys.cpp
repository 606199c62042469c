/*
 * Sorts a key symbol into one of four answers; only Tab looks at the modifiers, so Shift with an
 * arrow still moves the arrow's way.
 */
#include "reader_keys.hpp"

ReaderKey reader_key(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_TAB:
        return (key.mod & KMOD_SHIFT) != 0 ? ReaderKey::previous : ReaderKey::next;
    case SDLK_DOWN:
    case SDLK_RIGHT:
        return ReaderKey::next;
    case SDLK_UP:
    case SDLK_LEFT:
        return ReaderKey::previous;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        return ReaderKey::press;
    default:
        return ReaderKey::none;
    }
}
