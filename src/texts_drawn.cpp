// Prints every text the game draws, one a line: the status panel's lines and
// each upgrade's, with counters that hold every digit. The web build cuts its
// font down to the characters of these lines (scripts/web-font.py).
#include <cstdio>

#include "controls/catalogue.hpp"
#include "game.hpp"
#include "status_panel.hpp"

int main() {
    Game game;
    game.points = 1234567890;
    game.per_click = 9876543210;
    game.auto_click = 5;
    for (const std::string& line : status_lines(game)) {
        std::puts(line.c_str());
    }
    for (const Upgrade& upgrade : make_catalogue()) {
        for (const std::string& line : upgrade.lines()) {
            std::puts(line.c_str());
        }
    }
    return 0;
}
