/*
 * Draws fills and text lines on the window's surface through SDL and appends a record of each to
 * the canvas, in drawing order, for the comparison with the frame before.
 */
#include "drawing.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "sdl_handles.hpp"

namespace {

Uint32 map(const SDL_Surface& screen, Color color) { return SDL_MapRGB(screen.format, color.r, color.g, color.b); }

// Cuts an area to the window; one wholly outside becomes the empty rectangle at (0, 0).
Rect within_window(const SDL_Surface& screen, const SDL_Rect& area) {
    const SDL_Rect window{0, 0, screen.w, screen.h};
    SDL_Rect inside{};
    if (SDL_IntersectRect(&area, &window, &inside) == SDL_FALSE) {
        return {};
    }
    return {inside.x, inside.y, inside.w, inside.h};
}

} // namespace

void fill(Canvas& canvas, const Rect& rect, Color color) {
    const SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    SDL_FillRect(&canvas.screen, &area, map(canvas.screen, color));
    canvas.drawn.push_back({within_window(canvas.screen, area), color, nullptr, {}});
}

void fill(Canvas& canvas, Color color) { fill(canvas, Rect{0, 0, canvas.screen.w, canvas.screen.h}, color); }

void draw_text_line(Canvas& canvas, TTF_Font& font, const std::string& text, int x, int y) {
    const SDL_Color black{text_color.r, text_color.g, text_color.b, SDL_ALPHA_OPAQUE};
    const SurfacePtr image{TTF_RenderUTF8_Blended(&font, text.c_str(), black)};
    // Without an image nothing is recorded either, so the list is shorter than that of a frame
    // that drew this line.
    if (!image) {
        return; // nothing to show; the game has no messages of its own
    }
    // The blit overwrites this rectangle with the clipped one, so the record takes its size from
    // the image.
    SDL_Rect corner{x, y, 0, 0};
    SDL_BlitSurface(image.get(), nullptr, &canvas.screen, &corner);
    canvas.drawn.push_back({within_window(canvas.screen, {x, y, image->w, image->h}), text_color, &font, text});
}
