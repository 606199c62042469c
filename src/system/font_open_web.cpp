// The web page's one face is built into the game: read from memory, so that
// the page needs no file system.
#include "font_open.hpp"
#include "system/built_in_font.hpp"

FontPtr open_font_face(const FontFace& /*face*/, int size) {
    // SDL_ttf closes the stream with the font, and on failure.
    const std::span<const unsigned char> font = built_in_font();
    return FontPtr{TTF_OpenFontRW(SDL_RWFromConstMem(font.data(), static_cast<int>(font.size())), 1, size)};
}
