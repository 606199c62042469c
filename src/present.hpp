#pragma once

#include "changed_area.hpp"

struct SDL_Window;

// Hands the frame drawn on the window's surface to the screen. `change` tells
// what the frame changed from the one before it, which a platform may use to
// hand over less.
void present(SDL_Window& window, const FrameChange& change);
