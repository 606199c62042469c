#pragma once

#include "game.hpp"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font; // NOLINT(modernize-use-using,bugprone-reserved-identifier): as SDL_ttf declares it

// The three counters in the top-left corner, drawn over the controls.
void draw_status_panel(SDL_Surface& screen, TTF_Font& font, const Game& game);
