#pragma once

#include <chrono>
#include <string>

#include "game_launch.hpp"
#include "harness/game_process.hpp"
#include "harness/x_window.hpp"
#include "harness/xvfb.hpp"
#include "sdl_handles.hpp"
#include "toolkit.hpp"

// The built game in its own window on an X server of its own, started and
// waited for until its first frame is on the screen, so that input sent from
// now on reaches it.
class GameOnScreen {
public:
    // Throws when the window or its first frame does not show up. Without
    // `shared_memory`, the X server offers no MIT-SHM (see xvfb_).
    explicit GameOnScreen(const GameProcess::Variables& environment = {}, GameLaunch launch = default_launch(),
                          bool shared_memory = true);
    GameOnScreen(const GameOnScreen&) = delete;
    GameOnScreen& operator=(const GameOnScreen&) = delete;

    [[nodiscard]] Display& display() const { return *display_; }
    [[nodiscard]] Window window() const { return window_; }
    [[nodiscard]] GameProcess& game() { return game_; }

    // The frame a player should see with these counters, composed by the
    // test from the fills and the font file the game resolves.
    [[nodiscard]] SurfacePtr expected(const std::string& points, const std::string& per_click,
                                      const std::string& auto_click) const;

    // Empty once the window shows exactly that frame and still does a few
    // frames later; else how the last look differed.
    std::string wait_until_shows(const std::string& points, const std::string& per_click, const std::string& auto_click,
                                 std::chrono::milliseconds timeout = std::chrono::seconds{30});

private:
    Xvfb xvfb_;
    GameLaunch launch_;
    TtfLibrary ttf_; // for composing expected frames
    GameProcess game_;
    DisplayPtr display_;
    Window window_ = 0;
};
