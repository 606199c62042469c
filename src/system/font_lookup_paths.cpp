// Font lookup by path, for systems with neither fontconfig nor a lookup of
// their own here (macOS): their fonts are in known folders.
#include "font_lookup.hpp"
#include "font_paths.hpp"

std::optional<FontFace> find_game_font() { return first_existing(usual_font_files()); }
