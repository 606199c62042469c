#pragma once

#include <array>
#include <string>

#include "controls/catalogue.hpp"
#include "controls/click.hpp"
#include "frame_clock.hpp"
#include "game.hpp"
#include "sdl_handles.hpp"
#include "toolkit.hpp"

// Everything one run of the game owns. Members are made in declaration order
// and released in reverse, so the fonts close before SDL_ttf shuts down and
// the window goes before SDL does.
class App {
public:
    // Start-up; throws StartupError when the display, the window or a font is missing.
    App();

    // One frame up to and including presenting it: automatic income, clearing,
    // events, controls, status panel. Pacing is the loop's business (wait()).
    void run_frame();

    void wait_for_next_frame() { clock_.wait(); }

    [[nodiscard]] bool running() const { return game_.running; }
    [[nodiscard]] const Game& game() const { return game_; }
    [[nodiscard]] SDL_Window& window() const { return *window_; }
    [[nodiscard]] const std::string& font_file() const { return font_file_; }

private:
    void handle_events();
    void draw(SDL_Surface& screen) const;

    SdlVideo sdl_;
    TtfLibrary ttf_;
    WindowPtr window_;
    FrameClock clock_;
    std::string font_file_;
    FontPtr font_;
    FontPtr upgrade_font_;
    Click click_{control_color};
    std::array<Upgrade, 7> upgrades_ = make_catalogue();
    Game game_;
};
