/*
 * Turns one call into two SDL mouse button events that differ only in type and state, the press
 * pushed before the release because the queue keeps their order.
 */
#include "queued_press.hpp"

#include <SDL.h>

void queue_press(std::uint32_t window_id, int x, int y) {
    const auto push = [&](Uint32 type, Uint8 state) {
        SDL_Event event{};
        event.button.type = type;
        event.button.timestamp = SDL_GetTicks();
        event.button.windowID = window_id;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = state;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    };
    push(SDL_MOUSEBUTTONDOWN, SDL_PRESSED);
    push(SDL_MOUSEBUTTONUP, SDL_RELEASED);
}
