/*
 * Opens the window and fonts, then runs the game one frame at a time. Each frame adds automatic
 * income, handles the waiting input, draws the whole scene afresh and presents it with the records
 * of this frame and the one before. Whatever cannot be opened at the start ends construction with
 * an exception.
 */
#include "app.hpp"

#include <utility>

#include "changed_area.hpp"
#include "drawing.hpp"
#include "font_open.hpp"
#include "present.hpp"
#include "status_panel.hpp"
#include "window_icon.hpp"

namespace {

constexpr int status_font_size = 30;
constexpr int upgrade_font_size = 20;

WindowPtr open_window() {
    WindowPtr window{SDL_CreateWindow("Trullevipp", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, window_width,
                                      window_height, SDL_WINDOW_SHOWN)};
    if (!window) {
        throw sdl_failure("no window: SDL could not open one");
    }
    // Wayland knows no fixed size but a minimum equal to the maximum; told
    // before the first frame, tiling compositors float the window at its size.
    SDL_SetWindowMinimumSize(window.get(), window_width, window_height);
    SDL_SetWindowMaximumSize(window.get(), window_width, window_height);
    give_blank_icon(*window);
    // Asked for here so that a missing surface stops the start with an error; run_frame would only
    // skip its drawing.
    if (SDL_GetWindowSurface(window.get()) == nullptr) {
        throw sdl_failure("no drawing surface for the window");
    }
    return window;
}

FontFace find_font_face() {
    auto face = find_game_font();
    if (!face) {
        throw StartupError("no font: neither Comic Sans MS, Comic Neue nor any sans-serif face is installed");
    }
    return std::move(*face);
}

FontPtr open_font(const FontFace& face, int size) {
    FontPtr font = open_font_face(face, size);
    if (!font) {
        throw ttf_failure("no font: cannot open " + face.file);
    }
    return font;
}

} // namespace

// Members are initialised in the order the class declares them, so font_face must be declared
// before both fonts, which are opened from it.
App::App()
    : window(open_window()),
      font_face(find_font_face()),
      font(open_font(font_face, status_font_size)),
      upgrade_font(open_font(font_face, upgrade_font_size)) {}

void App::run_frame() {
    game.run_automatic_income();
    // Asked anew each frame: SDL replaces the surface if the window changes.
    SDL_Surface* screen = SDL_GetWindowSurface(window.get());
    // Input is still handled without a surface, so the player can quit. The records stay untouched
    // and keep describing the last frames drawn.
    if (screen == nullptr) {
        handle_events();
        return;
    }
    // The last frame's record becomes the one to compare with, and the older one is emptied for
    // this frame. This must come before the canvas is first drawn on.
    std::swap(drawn, drawn_before);
    drawn.clear();
    Canvas canvas{*screen, drawn};
    fill(canvas, background_color);
    handle_events();
    // Drawn after the events, so a press shows in the same frame.
    draw(canvas);
    surface_area = Rect{0, 0, screen->w, screen->h};
    present(*window, FrameChange{drawn_before, drawn, surface_area});
}

// Worked out again from the records run_frame left, so it describes the latest frame drawn until
// the next one replaces them.
std::optional<Rect> App::last_change() const { return changed_area(drawn_before, drawn, surface_area); }

void App::handle_events() {
    // Every waiting event, however many: a burst of presses all count.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            game.request_quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            game.press(click, upgrades, event.button.x, event.button.y);
            break;
        default:
            break;
        }
    }
}

void App::draw(Canvas& canvas) const {
    click.draw(canvas);
    for (const Upgrade& upgrade : upgrades) {
        upgrade.draw(canvas, *upgrade_font);
    }
    draw_status_panel(canvas, *font, game);
}
