#pragma once

#include <optional>

#include "geometry.hpp"

struct SDL_Window;

// Hands the frame drawn on the window's surface to the screen. `changed` is
// what the frame changed from the one before it (changed_area), which a
// platform may use to hand over less.
void present(SDL_Window& window, const std::optional<Rect>& changed);
