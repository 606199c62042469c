#pragma once

#include <optional>
#include <string>

#include "sdl_handles.hpp"

struct FontFace {
    std::string file;
    std::string family;
};

// The regular face of the game's comic-style family: Comic Sans MS where it is
// installed, else its free look-alike Comic Neue, else the system's plain
// sans-serif face. Empty when the system has no usable font at all.
std::optional<FontFace> find_game_font();

// Opens `face` at `size` points; null, with SDL_ttf's error set, when it
// cannot be read. From its file, or on the web page from the font built into
// the game.
FontPtr open_font_face(const FontFace& face, int size);
