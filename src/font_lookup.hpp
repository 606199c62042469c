#pragma once

#include <optional>
#include <string>

struct FontFace {
    std::string file;
    std::string family;
};

// The regular face of the game's comic-style family: Comic Sans MS where it is
// installed, else its free look-alike Comic Neue, else the system's plain
// sans-serif face. Empty when the system has no usable font at all.
std::optional<FontFace> find_game_font();
