#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "controls/catalogue.hpp"
#include "controls/click.hpp"
#include "drawing.hpp"
#include "font_lookup.hpp"
#include "game.hpp"
#include "sdl_handles.hpp"
#include "toolkit.hpp"

// Everything one run of the game owns. Members are made at start-up in
// declaration order and released in reverse, so the fonts close before SDL_ttf
// shuts down and the window goes before SDL does.
class App {
public:
    // Start-up; throws StartupError when the display, the window or a font is missing.
    App();

    // One frame up to and including presenting it: automatic income, clearing,
    // events, controls, status panel. When the next one runs is the frame
    // loop's business (platform/frame_loop.hpp), so frames can also run back
    // to back.
    void run_frame();

    SdlVideo sdl;
    TtfLibrary ttf;
    WindowPtr window;
    FontFace font_face;
    FontPtr font;
    FontPtr upgrade_font;
    const Click click{control_color};
    const std::array<Upgrade, 7> upgrades = make_catalogue();
    Game game;

    // What the last frame changed from the one before, as the web page
    // presents it. Only the frame test asks, to check it against the pixels;
    // the frame itself hands it to present() as it goes.
    std::optional<Rect> last_change() const;

private:
    void handle_events();
    void draw(Canvas& canvas) const;

    // What this frame drew and what the one before drew, to tell what changed.
    std::vector<Drawn> drawn;
    std::vector<Drawn> drawn_before;
    Rect surface_area{}; // the last frame's, kept for last_change() alone
};
