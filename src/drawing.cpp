#include "drawing.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "sdl_handles.hpp"

namespace {
Uint32 map(const SDL_Surface& screen, Color color) { return SDL_MapRGB(screen.format, color.r, color.g, color.b); }
} // namespace

void fill(SDL_Surface& screen, const Rect& rect, Color color) {
    const SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    SDL_FillRect(&screen, &area, map(screen, color));
}

void fill(SDL_Surface& screen, Color color) { SDL_FillRect(&screen, nullptr, map(screen, color)); }

void draw_text_line(SDL_Surface& screen, TTF_Font& font, const std::string& text, int x, int y) {
    const SDL_Color black{text_color.r, text_color.g, text_color.b, SDL_ALPHA_OPAQUE};
    const SurfacePtr image{TTF_RenderUTF8_Blended(&font, text.c_str(), black)};
    if (!image) {
        return; // nothing to show; the game has no messages of its own
    }
    SDL_Rect corner{x, y, 0, 0};
    SDL_BlitSurface(image.get(), nullptr, &screen, &corner);
}
