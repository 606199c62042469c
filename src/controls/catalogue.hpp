#pragma once

#include <array>

#include "controls/upgrade.hpp"

// The upgrade panel, top to bottom. This order is also the order in which a
// press is offered to the buttons.
inline std::array<Upgrade, 7> make_catalogue() {
    return {{
        {640, 10, 50, 1, 0},
        {640, 90, 200, 0, 1},
        {640, 170, 500, 10, 0},
        {640, 250, 1000, 0, 5},
        {640, 330, 1000, 20, 0},
        {640, 410, 5000, 100, 0},
        {640, 490, 20000, 400, 50},
    }};
}
