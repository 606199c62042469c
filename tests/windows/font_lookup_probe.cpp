// The game's font lookup on its own: prints the file and the family it finds,
// one a line; status 1 when it finds none.
#include <cstdio>

#include "font_lookup.hpp"

int main() {
    const auto face = find_game_font();
    if (!face) {
        return 1;
    }
    std::printf("%s\n%s\n", face->file.c_str(), face->family.c_str());
    return 0;
}
