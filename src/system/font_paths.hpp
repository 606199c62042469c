#pragma once

#include <optional>
#include <span>
#include <vector>

#include "font_lookup.hpp"

// Where the game's faces usually are on systems without fontconfig, best
// first: Comic Sans MS, then Comic Neue, then a plain sans-serif face. One list
// for every system; on each only its own paths can exist.
std::vector<FontFace> usual_font_files();

// The first candidate whose file is there (a link to a file counts).
std::optional<FontFace> first_existing(std::span<const FontFace> candidates);
