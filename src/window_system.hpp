#pragma once

// Tells SDL which window systems to try, before its video starts. Throws
// StartupError when the session offers none.
void choose_window_system();
