// A page sees no installed fonts: the game brings Comic Neue along inside its
// WebAssembly (font_open_web.cpp).
#include "font_lookup.hpp"

std::optional<FontFace> find_game_font() { return FontFace{"the built-in Comic Neue", "Comic Neue"}; }
