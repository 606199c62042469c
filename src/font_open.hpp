#pragma once

#include "font_lookup.hpp"
#include "sdl_handles.hpp"

// Opens `face` at `size` points; null, with SDL_ttf's error set, when it
// cannot be read. From its file, or on the web page from the font built into
// the game.
FontPtr open_font_face(const FontFace& face, int size);
