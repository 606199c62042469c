/*
 * Centres a 64-pixel square in the 800 by 600 window, corner at (368, 268), and fills it.
 */
#include "controls/click.hpp"

#include "drawing.hpp"

namespace {
constexpr int side = 64;
}

Click::Click(Color fill_color)
    : color(fill_color), rect(centered_on(Rect{0, 0, side, side}, window_width / 2, window_height / 2)) {}

void Click::draw(Canvas& canvas) const { fill(canvas, rect, color); }
