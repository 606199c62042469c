#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "sdl_handles.hpp"

// Tests that open the real window do it under SDL's dummy video driver, which
// needs no display, whatever the environment says.
void use_dummy_video_driver();

// Events as SDL delivers them, pushed through its own queue.
void push_press(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
void push_release(int x, int y, Uint8 button = SDL_BUTTON_LEFT);
void push_motion(int x, int y);
void push_wheel(int dy);
void push_quit();

struct TextLine {
    std::string text;
    int x;
    int y;
};

// A frame composed by the test from what the player should see: the fills and
// each text line rendered on its own with SDL_ttf from the given font file.
struct ExpectedFrame {
    struct Box {
        SDL_Rect rect;
        SDL_Color color;
    };
    SDL_Color background;
    std::vector<Box> boxes;
    std::vector<TextLine> small_lines; // size 20
    std::vector<TextLine> large_lines; // size 30
};

// The frame a player should see with these counters.
ExpectedFrame game_frame(const std::string& points, const std::string& per_click, const std::string& auto_click);

SurfacePtr compose(const ExpectedFrame& frame, const std::string& font_file, Uint32 format);

// Empty when equal, else where and how many pixels differ.
std::string compare_pixels(const SDL_Surface& actual, const SDL_Surface& expected);

SDL_Color pixel_at(const SDL_Surface& surface, int x, int y);
