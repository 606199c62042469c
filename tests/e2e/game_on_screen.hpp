#pragma once

#include <memory>
#include <string>

#include "game_launch.hpp"
#include "harness/frame_damage.hpp"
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
    // Throws when the game ends before its window or its first frame shows.
    // Without `shared_memory`, the X server offers no MIT-SHM (see xvfb_).
    explicit GameOnScreen(const GameProcess::Variables& environment = {}, GameLaunch launch = default_launch(),
                          bool shared_memory = true);
    GameOnScreen(const GameOnScreen&) = delete;
    GameOnScreen& operator=(const GameOnScreen&) = delete;

    // For the test's own requests and events; the frames are watched on a
    // connection of their own.
    [[nodiscard]] Display& display() const { return *display_; }
    [[nodiscard]] Window window() const { return window_; }
    [[nodiscard]] GameProcess& game() { return game_; }

    // The frame a player should see with these counters, composed by the
    // test from the fills and the font file the game resolves.
    [[nodiscard]] SurfacePtr expected(const std::string& points, const std::string& per_click,
                                      const std::string& auto_click) const;

    // Looks at the window after each frame the game draws until it shows
    // exactly that frame, however many frames that takes, then looks again
    // two frames later: empty if it still shows it, else how it differed.
    // Throws when the game ends first.
    std::string wait_until_shows(const std::string& points, const std::string& per_click,
                                 const std::string& auto_click);

private:
    // Waits until the game has drawn `count` frames after the last look.
    void wait_for_frames(int count);

    Xvfb xvfb_;
    GameLaunch launch_;
    TtfLibrary ttf_; // for composing expected frames
    GameProcess game_;
    DisplayPtr display_;
    DisplayPtr watch_; // whose events are the frames' reports
    Window window_ = 0;
    std::unique_ptr<FrameDamage> frames_;
};
