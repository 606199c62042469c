#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "game.hpp"
#include "geometry.hpp"
#include "sdl_forward.hpp"

struct Canvas;

// The panel's three lines, top to bottom: "poäng: ", "per klick: " and
// "auto klick: " with their counters. Drawn here and told to the web page.
std::array<std::string, 3> status_lines(const Game& game);

// Where line `line` (0 to 2) of the panel stands: its text starts at the top
// left corner.
constexpr Rect status_line_area(std::size_t line) { return {10, 10 + 40 * static_cast<int>(line), 350, 40}; }

// The three counters in the top-left corner, drawn over the controls.
void draw_status_panel(Canvas& canvas, TTF_Font& font, const Game& game);
