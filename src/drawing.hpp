#pragma once

#include <string>

#include "geometry.hpp"
#include "sdl_forward.hpp"

// Solid fill, no border.
void fill(SDL_Surface& screen, const Rect& rect, Color color);
void fill(SDL_Surface& screen, Color color);

// Antialiased black UTF-8 text on a transparent background, its image's
// top-left corner at (x, y); only the window's edge clips it.
void draw_text_line(SDL_Surface& screen, TTF_Font& font, const std::string& text, int x, int y);
