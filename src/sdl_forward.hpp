#pragma once

// The SDL types that drawing code passes around, declared as SDL and SDL_ttf
// declare them, so that headers of the game need not pull in SDL.
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font; // NOLINT(modernize-use-using,bugprone-reserved-identifier): as SDL_ttf declares it
