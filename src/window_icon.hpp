#pragma once

struct SDL_Window;

// Gives the window its icon: blank, of the window's own size, where the
// window system shows one. Throws StartupError when SDL cannot make it.
void give_blank_icon(SDL_Window& window);
