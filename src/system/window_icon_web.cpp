// A page has no window icon: the browser shows the page's own. SDL would
// still keep a copy of an icon, converted pixel by pixel to its own format,
// and in Chromium making and converting the blank icon took some 40 to 70 ms
// of the first visit before the first frame.
#include "window_icon.hpp"

void give_blank_icon(SDL_Window& /*window*/) {}
