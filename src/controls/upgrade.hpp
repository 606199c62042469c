#pragma once

#include <array>
#include <string>

#include "counter.hpp"
#include "geometry.hpp"
#include "sdl_forward.hpp"

struct Canvas;

// One box of the upgrade panel: its price and what it gives. A purchase never
// changes it; the same button can be bought again at the same price.
class Upgrade {
public:
    static constexpr int width = 160;
    static constexpr int height = 70;

    Upgrade(int x, int y, Counter cost, Counter add_per_click, Counter add_auto_click);

    // Its three lines, top to bottom: the price and the two gains. Drawn
    // here and told to the web page.
    [[nodiscard]] std::array<std::string, 3> lines() const;

    void draw(Canvas& canvas, TTF_Font& upgrade_font) const;

    const Rect rect;
    const Counter cost;
    const Counter add_per_click;
    const Counter add_auto_click;
};
