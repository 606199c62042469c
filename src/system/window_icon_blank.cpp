// The desktops show a window's icon: a blank one of the window's own size.
#include "window_icon.hpp"

#include <SDL.h>

#include "geometry.hpp"
#include "sdl_handles.hpp"
#include "toolkit.hpp"

void give_blank_icon(SDL_Window& window) {
    // No alpha channel, so it shows black rather than transparent.
    const SurfacePtr icon{SDL_CreateRGBSurfaceWithFormat(0, window_width, window_height, 32, SDL_PIXELFORMAT_RGB888)};
    if (!icon) {
        throw sdl_failure("no window icon");
    }
    SDL_SetWindowIcon(&window, icon.get());
}
