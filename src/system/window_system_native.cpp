// One window system, which SDL finds: Windows, and desktops without a file of
// their own.
#include "window_system.hpp"

void choose_window_system() {}

void tune_window_system() {}
