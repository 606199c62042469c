#pragma once

#include "game.hpp"
#include "sdl_forward.hpp"

// The three counters in the top-left corner, drawn over the controls.
void draw_status_panel(SDL_Surface& screen, TTF_Font& font, const Game& game);
