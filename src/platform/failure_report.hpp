#pragma once

// Tells the player, in one line, why the game cannot run, wherever this
// platform lets them see it.
void report_failure(const char* reason);
