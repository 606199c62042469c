// Windows and the browser have one window system each, and SDL finds it.
#include "window_system.hpp"

void choose_window_system() {}

void tune_window_system() {}
