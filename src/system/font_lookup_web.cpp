// A page sees no installed fonts: the game brings Comic Neue along inside its
// WebAssembly, at a path of its own in the virtual file system.
#include "font_lookup.hpp"

#include <array>

#include "font_paths.hpp"

std::optional<FontFace> find_game_font() {
    // The same path as the --embed-file in CMakeLists.txt.
    const std::array<FontFace, 1> bundled{{{"/fonts/ComicNeue-Regular.otf", "Comic Neue"}}};
    return first_existing(bundled);
}
