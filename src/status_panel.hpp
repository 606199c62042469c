#pragma once

#include <array>
#include <string>

#include "game.hpp"
#include "sdl_forward.hpp"

struct Canvas;

// The panel's three lines, top to bottom: "poäng: ", "per klick: " and
// "auto klick: " with their counters. Drawn here and told to the web page.
std::array<std::string, 3> status_lines(const Game& game);

// The three counters in the top-left corner, drawn over the controls.
void draw_status_panel(Canvas& canvas, TTF_Font& font, const Game& game);
