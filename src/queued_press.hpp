#pragma once

#include <cstdint>

// A left press and release at window pixel (x, y) of the window with SDL id
// `window_id`, put into SDL's event queue as the mouse's are, so that the
// game's event step takes it exactly as a mouse press there. For the controls
// a player presses through something else than the window: a screen reader,
// the web page's buttons.
void queue_press(std::uint32_t window_id, int x, int y);
