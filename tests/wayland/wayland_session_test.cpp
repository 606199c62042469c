// The built game on a Wayland desktop with no X server: sway's headless
// back-end, presses through one virtual pointer, and what sway shows read back
// with grim and compared pixel for pixel with a frame the test composes.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "font_lookup.hpp"
#include "harness/patience.hpp"
#include "sdl_test_support.hpp"
#include "sway.hpp"
#include "toolkit.hpp"
#include "virtual_pointer.hpp"

namespace {

using namespace std::chrono_literals;

constexpr SDL_Color background{200, 200, 200, 255};

std::string game_font_file() {
    const auto face = find_game_font();
    if (!face) {
        throw std::runtime_error("no font installed for the game");
    }
    return face->file;
}

// The game started in the session, with the session's socket and neither an
// X display nor a chosen SDL driver, so it has to pick Wayland by itself.
class WaylandGame : public ::testing::Test {
protected:
    WaylandGame()
        : pointer_(sway_.socket(), Sway::output_width, Sway::output_height),
          game_(sway_.client_environment(), {"DISPLAY", "SDL_VIDEODRIVER"}),
          font_file_(game_font_file()) {
        park_pointer();
        view_ = wait_for_view([](const SwayView& view) { return view.title == "Trullevipp"; });
        const std::string first = wait_until_shows("0", "1", "0");
        if (!first.empty()) {
            throw std::runtime_error("the first frame did not show up: " + first);
        }
    }

    // The game's window once it satisfies `ready`, however long that takes;
    // throws when the game ends first.
    template <typename Ready> SwayView wait_for_view(Ready ready) {
        Patience patience("the game's window as expected");
        SwayView view;
        for (;;) {
            if (sway_.find_view(game_.pid(), view) && ready(view)) {
                return view;
            }
            throw_if_the_game_ended();
            patience.note();
            std::this_thread::sleep_for(20ms);
        }
    }

    void throw_if_the_game_ended() {
        if (game_.has_ended()) {
            throw std::runtime_error("the game ended (status " + std::to_string(game_.exit_status()) +
                                     "); it printed: " + game_.output() + "\nsway's log: " + sway_.log());
        }
    }

    [[nodiscard]] SurfacePtr expected(const std::string& points, const std::string& per_click,
                                      const std::string& auto_click) const {
        return compose(game_frame(points, per_click, auto_click), font_file_, SDL_PIXELFORMAT_RGB888);
    }

    // Looks until the window's top-left 800 × 600 shows exactly that frame,
    // however long that takes, and again a little later: empty if it still
    // shows it, else how it differed. Throws when the game ends first.
    // (sway tells of no frame, so the second look is timed: on a slow
    // machine it may come before a frame that would differ, never fail one
    // that does not.)
    std::string wait_until_shows(const std::string& points, const std::string& per_click,
                                 const std::string& auto_click) {
        const SurfacePtr wanted = expected(points, per_click, auto_click);
        Patience patience("the window to show poäng " + points + ", per klick " + per_click + ", auto klick " +
                          auto_click);
        for (std::string difference = compare_pixels(*frame_on_screen(), *wanted); !difference.empty();
             difference = compare_pixels(*frame_on_screen(), *wanted)) {
            throw_if_the_game_ended();
            patience.note(difference);
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(100ms);
        return compare_pixels(*frame_on_screen(), *wanted);
    }

    // The window's top-left 800 × 600 where sway shows it now: just after the
    // window appears, sway may still move it.
    SurfacePtr frame_on_screen() {
        if (!sway_.find_view(game_.pid(), view_)) {
            throw std::runtime_error("the game's window is gone; the game printed: " + game_.output());
        }
        return sway_.screenshot({view_.content.x, view_.content.y, 800, 600});
    }

    // Looks until the whole tile shows the frame in its top-left corner and
    // the background everywhere else, however long that takes; throws when
    // the game ends first.
    void wait_until_tile_shows(const std::string& points) {
        const SurfacePtr frame = expected(points, "1", "0");
        const SurfacePtr wanted{
            SDL_CreateRGBSurfaceWithFormat(0, view_.content.width, view_.content.height, 32, SDL_PIXELFORMAT_RGB888)};
        if (!wanted) {
            throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
        }
        SDL_FillRect(wanted.get(), nullptr, SDL_MapRGB(wanted->format, background.r, background.g, background.b));
        SDL_BlitSurface(frame.get(), nullptr, wanted.get(), nullptr);
        Patience patience("the whole tile of " + std::to_string(view_.content.width) + " x " +
                          std::to_string(view_.content.height) + " to show poäng " + points);
        for (std::string difference = compare_pixels(*sway_.screenshot(view_.content), *wanted); !difference.empty();
             difference = compare_pixels(*sway_.screenshot(view_.content), *wanted)) {
            throw_if_the_game_ended();
            patience.note(difference);
            std::this_thread::sleep_for(20ms);
        }
    }

    // Presses at positions in the window, not on the output; then the
    // pointer goes out of the way.
    void click_all(std::initializer_list<std::array<int, 3>> presses) {
        for (const auto& [x, y, button] : presses) {
            pointer_.click(view_.content.x + x, view_.content.y + y, static_cast<std::uint32_t>(button));
        }
        park_pointer();
    }

    // sway draws the cursor into the output, so screenshots would show it:
    // it waits in the output's top-right corner, above the window's content
    // whether the window floats or fills a tile under its title bar.
    void park_pointer() {
        pointer_.move_to(Sway::output_width - 1, 0);
        pointer_.sync();
    }

    Sway sway_;
    // Made before the game starts: the seat gains its pointer with it, and a
    // client that came earlier would only hear of the pointer after the
    // first presses had gone nowhere.
    VirtualPointer pointer_;
    TtfLibrary ttf_; // for composing expected frames
    GameProcess game_;
    std::string font_file_;
    SwayView view_;
};

constexpr int left = VirtualPointer::left;
constexpr int right = VirtualPointer::right;
constexpr int middle = VirtualPointer::middle;

TEST_F(WaylandGame, FloatsAtItsSizeCountsPressesAndEndsWhenClosed) {
    EXPECT_EQ(view_.shell, "xdg_shell") << "a native Wayland window, not one through Xwayland";
    // Told that its size is fixed, a tiling compositor floats the window
    // instead of stretching it over a tile.
    EXPECT_EQ(view_.type, "floating_con");
    EXPECT_EQ(view_.content.width, 800);
    EXPECT_EQ(view_.content.height, 600);

    // The target's corner pixels, with every button.
    click_all({{368, 268, right}, {431, 331, middle}, {431, 268, left}, {368, 331, right}});
    ASSERT_EQ(wait_until_shows("4", "1", "0"), "") << "presses on the target's corners";

    // Just outside it, and wheel turns on it, count nothing; the last press
    // on the target shows that the game has taken all of them.
    click_all({{367, 300, left}, {432, 300, right}, {400, 267, middle}, {400, 332, left}});
    pointer_.move_to(view_.content.x + 400, view_.content.y + 300);
    pointer_.wheel(1);
    pointer_.wheel(-1);
    click_all({{400, 300, left}});
    ASSERT_EQ(wait_until_shows("5", "1", "0"), "") << "presses just outside the target, wheel turns on it";

    // A burst far faster than the frame rate: every press counts.
    for (int i = 0; i < 100; ++i) {
        pointer_.click(view_.content.x + 400, view_.content.y + 300, VirtualPointer::left);
    }
    park_pointer();
    ASSERT_EQ(wait_until_shows("105", "1", "0"), "") << "a burst of 100 presses";

    // A purchase on the first button's bottom-right pixel, then the target, now worth 2.
    click_all({{799, 79, middle}, {400, 300, right}});
    ASSERT_EQ(wait_until_shows("57", "2", "0"), "") << "a purchase and a press";

    sway_.command("[title=\"Trullevipp\"] kill");
    EXPECT_EQ(game_.exit_status(), 0);
    EXPECT_EQ(game_.output(), "");
}

TEST_F(WaylandGame, TiledAnywayTheRestOfTheTileShowsTheBackground) {
    sway_.command("[pid=" + std::to_string(game_.pid()) + "] floating disable");
    view_ = wait_for_view([](const SwayView& view) {
        return view.type == "con" && view.content.width > 800 && view.content.height > 600;
    });

    wait_until_tile_shows("0");

    // The window keeps its corner in the tile: the target is where it was.
    click_all({{400, 300, left}});
    wait_until_tile_shows("1"); // after a press on the target
}

} // namespace
