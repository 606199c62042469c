#pragma once

#include <memory>

class App;

// Runs the game's frames until the player quits. Who calls each frame is the
// platform's business: a loop paced by the frame clock on the desktop, the
// browser's animation frames on the web. Takes the run, because on the web it
// goes on after main has returned.
void run_frames(std::unique_ptr<App> app);
