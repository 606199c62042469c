// Font lookup by path, for systems without fontconfig: Windows and macOS keep
// their fonts in known folders.
#include "font_lookup.hpp"
#include "font_paths.hpp"

std::optional<FontFace> find_game_font() { return first_existing(usual_font_files()); }
