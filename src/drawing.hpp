#pragma once

#include <string>
#include <vector>

#include "geometry.hpp"
#include "sdl_forward.hpp"

// One thing a frame drew, as much of it as lies in the window: a fill, or a
// text line with its font and text. Drawing is deterministic, so two frames
// that draw equal things in the same order show the same pixels.
struct Drawn {
    Rect area;
    Color color;
    const TTF_Font* font = nullptr;
    std::string text;

    bool operator==(const Drawn&) const = default;
};

// The window's surface as a frame draws on it, with everything drawn noted in
// order, so that the frame can tell what it changed without reading pixels.
struct Canvas {
    SDL_Surface& screen;
    std::vector<Drawn>& drawn;
};

// Solid fill, no border.
void fill(Canvas& canvas, const Rect& rect, Color color);
void fill(Canvas& canvas, Color color);

// Antialiased black UTF-8 text on a transparent background, its image's
// top-left corner at (x, y); only the window's edge clips it.
void draw_text_line(Canvas& canvas, TTF_Font& font, const std::string& text, int x, int y);
