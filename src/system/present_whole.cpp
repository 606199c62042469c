// The desktop hands every frame over whole: the window system then sees each
// frame as it is drawn, and so do the compositors and tools that count them.
#include "present.hpp"

#include <SDL.h>

void present(SDL_Window& window, const FrameChange& /*change*/) { SDL_UpdateWindowSurface(&window); }
