#pragma once

#include <array>
#include <string>

#include "geometry.hpp"

// The upgrade panel as the player should find it, top to bottom, written out
// once for the tests that look at the window or at what a button sells.
// (Random play checks against a model of its own.)
struct ExpectedUpgrade {
    Rect area;
    unsigned cost;
    unsigned per_click;
    unsigned auto_click;

    // Its three lines as drawn, top to bottom.
    [[nodiscard]] std::array<std::string, 3> lines() const {
        // Appended rather than "+" + ..., which GCC 12 wrongly warns about.
        const auto gain = [](unsigned amount, const char* what) {
            std::string line = "+";
            line += std::to_string(amount);
            line += what;
            return line;
        };
        return {"kost: " + std::to_string(cost), gain(per_click, " per klick"), gain(auto_click, " auto klick")};
    }

    // Its name for a screen reader: the three lines in one.
    [[nodiscard]] std::string name() const {
        const auto [price, per_click_line, auto_click_line] = lines();
        return price + ", " + per_click_line + ", " + auto_click_line;
    }
};

inline constexpr std::array<ExpectedUpgrade, 7> expected_upgrades{{
    {{640, 10, 160, 70}, 50, 1, 0},
    {{640, 90, 160, 70}, 200, 0, 1},
    {{640, 170, 160, 70}, 500, 10, 0},
    {{640, 250, 160, 70}, 1000, 0, 5},
    {{640, 330, 160, 70}, 1000, 20, 0},
    {{640, 410, 160, 70}, 5000, 100, 0},
    {{640, 490, 160, 70}, 20000, 400, 50},
}};
