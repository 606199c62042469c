#pragma once

#include "geometry.hpp"

struct Canvas;

// The grey square in the middle of the window. It only knows where it is and
// how to draw itself; what a press on it earns is decided by the game rules.
class Click {
public:
    explicit Click(Color color);

    void draw(Canvas& canvas) const;

    const Color color;
    const Rect rect;
};
