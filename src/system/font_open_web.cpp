// The web page's one face is built into the game: read from memory, so that
// the page needs no file system.
#include "font_open.hpp"
#include "system/built_in_font.hpp"

FontPtr open_font_face(const FontFace& /*face*/, int size) {
    // SDL_ttf closes the stream with the font, and on failure.
    return FontPtr{
        TTF_OpenFontRW(SDL_RWFromConstMem(built_in_font.data(), static_cast<int>(built_in_font.size())), 1, size)};
}
