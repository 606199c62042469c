#pragma once

// Tells SDL which window systems to try, before its video starts. Throws
// StartupError when the session offers none.
void choose_window_system();

// Settles what depends on the window system SDL's video started with, before
// the window is made.
void tune_window_system();
