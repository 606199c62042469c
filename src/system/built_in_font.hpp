#pragma once

#include <span>

// The web page's font, inside its WebAssembly: Comic Neue cut down to the
// characters of the game's texts, written by scripts/web-font.py.
std::span<const unsigned char> built_in_font();
