/*
 * Runs whole frames of the game without a display and checks the points and the pixels that come
 * out. A test queues input through the push helpers, calls run_frame() to have it handled and
 * drawn, then reads the game state or the window surface. Input stays without effect until that
 * call, so queueing comes first. Expected screens are composed separately from the three panel
 * values, and the last test compares raw pixels before and after a frame with the area that the
 * frame reports.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app.hpp"
#include "sdl_test_support.hpp"

namespace {

// The real frame, headless: events go through SDL's own queue and the result
// is read back from the window surface.
class Frame : public ::testing::Test {
protected:
    // The driver has to be chosen before the first fixture is built, because the App member is
    // constructed together with it.
    static void SetUpTestSuite() { use_dummy_video_driver(); }

    // The surface belongs to the window, so callers must not free it.
    SDL_Surface& screen() const {
        SDL_Surface* surface = SDL_GetWindowSurface(app.window.get());
        if (surface == nullptr) {
            throw std::runtime_error(std::string("no window surface: ") + SDL_GetError());
        }
        return *surface;
    }

    void expect_screen_shows(const std::string& points, const std::string& per_click, const std::string& auto_click) {
        SDL_Surface& actual = screen();
        // Composed in the pixel format of the real surface, so that the comparison is not upset by
        // a different channel layout.
        const SurfacePtr expected =
            compose(game_frame(points, per_click, auto_click), app.font_face.file, actual.format->format);
        EXPECT_EQ(compare_pixels(actual, *expected), "")
            << "with poäng " << points << ", per klick " << per_click << ", auto klick " << auto_click;
    }

    void press_times(int count, int x, int y) {
        for (int i = 0; i < count; ++i) {
            push_press(x, y);
        }
    }

    App app;
};

// Alpha is left out: only the visible colour counts.
bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(Frame, FirstFrameShowsTheWholeGameAtItsStartingValues) {
    app.run_frame();
    expect_screen_shows("0", "1", "0");

    // The same geometry seen directly, without the composed frame.
    const SDL_Color background{200, 200, 200, 255};
    const SDL_Color grey{100, 100, 100, 255};
    struct Probe {
        int x;
        int y;
        SDL_Color color;
    };
    // The probes sit in pairs on both sides of an edge. The target fills x 368 to 431 and y 268 to
    // 331, so 431 is its last grey column and 432 is background again. Moving or resizing a shape
    // by one pixel fails here.
    const Probe probes[] = {
        {368, 268, grey},       {431, 331, grey},       {367, 300, background}, {432, 300, background},
        {400, 267, background}, {400, 332, background}, {799, 79, grey},        {799, 80, background},
        {799, 89, background},  {799, 90, grey},        {639, 559, background}, {799, 559, grey},
        {799, 560, background}, {700, 599, background}, {300, 599, background}, {799, 9, background},
    };
    for (const Probe& probe : probes) {
        EXPECT_TRUE(same(pixel_at(screen(), probe.x, probe.y), probe.color))
            << "(" << probe.x << ", " << probe.y << ")";
    }
}

TEST_F(Frame, EveryMouseButtonPressCountsAndNothingElseDoes) {
    push_press(400, 300, SDL_BUTTON_LEFT);
    // This press and the next one hit opposite corner pixels of the target, so the bounds are
    // tested as inclusive along with the other buttons.
    push_press(368, 268, SDL_BUTTON_RIGHT);
    push_press(431, 331, SDL_BUTTON_MIDDLE);
    push_release(400, 300);
    push_motion(401, 301);
    push_wheel(1);
    push_press(432, 300); // one pixel right of the target
    app.run_frame();
    EXPECT_EQ(app.game.points, 3U);
    expect_screen_shows("3", "1", "0");
}

TEST_F(Frame, ABurstOfAHundredPressesInOneFrameAllCount) {
    press_times(100, 400, 300);
    app.run_frame();
    EXPECT_EQ(app.game.points, 100U);
    app.run_frame();
    EXPECT_EQ(app.game.points, 100U) << "no press may be left for a later frame";
}

TEST_F(Frame, APurchaseWithinABatchChangesWhatTheNextPressEarns) {
    // Exactly the price: 50 presses give 50 points, the purchase takes them back to 0, and the
    // last press earns 2. Had the batch been counted before the purchase took effect, the result
    // would be 1.
    press_times(50, 400, 300);
    push_press(720, 40); // +1 per klick for 50
    push_press(400, 300);
    app.run_frame();
    EXPECT_EQ(app.game.points, 2U);
    expect_screen_shows("2", "2", "0");
}

TEST_F(Frame, APressAfterTheQuitRequestStillCountsAndIsDrawn) {
    // Queued ahead of the press on purpose: the frame must go on through the rest of the queue and
    // still draw after running has turned false.
    push_quit();
    push_press(400, 300);
    app.run_frame();
    EXPECT_FALSE(app.game.running);
    EXPECT_EQ(app.game.points, 1U);
    expect_screen_shows("1", "1", "0");
}

TEST_F(Frame, AutomaticIncomeArrivesInTheSixtiethFrame) {
    press_times(200, 400, 300);
    push_press(720, 120); // +1 auto klick for 200
    app.run_frame();      // frame 1
    // Stops the test here if the purchase failed, since the later counts would then mean nothing.
    ASSERT_EQ(app.game.auto_click, 1U);
    // The purchase used up all 200 points, so any point seen later is automatic income. The count
    // of sixty includes the frame that made the purchase.
    for (int frame = 2; frame <= 59; ++frame) {
        app.run_frame();
    }
    EXPECT_EQ(app.game.points, 0U);
    app.run_frame(); // frame 60
    EXPECT_EQ(app.game.points, 1U);
    expect_screen_shows("1", "1", "1");
}

// The page hands the screen only what a frame says it changed: every pixel
// that changed must lie inside it, and a frame that changed nothing says so.
TEST_F(Frame, WhatAFrameSaysItChangedHoldsEveryPixelThatDid) {
    // Returns a copy, because the next frame draws over the surface. Rows are copied one by one
    // since the pitch may be wider than the visible row; pixels must be four bytes each.
    const auto pixels = [this] {
        const SDL_Surface& surface = screen();
        const auto width = static_cast<std::size_t>(surface.w);
        std::vector<Uint32> copy(width * static_cast<std::size_t>(surface.h));
        const auto* row = static_cast<const Uint8*>(surface.pixels);
        for (std::size_t y = 0; y < static_cast<std::size_t>(surface.h); ++y, row += surface.pitch) {
            std::memcpy(&copy[y * width], row, width * sizeof(Uint32));
        }
        return copy;
    };
    app.run_frame();
    const std::optional<Rect> first = app.last_change();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Rect{0, 0, window_width, window_height})) << "the first frame is new everywhere";

    struct Step {
        int presses;      // on the target
        bool buy;         // +1 per klick for 50, after the presses
        const char* what; // what the status panel shows then
    };
    // The steps build on each other and must stay in this order: 9 points, then 10, an idle frame,
    // then 40 more to reach 50 and spend them, and at last one press worth 2.
    const Step steps[] = {
        {0, false, "nothing pressed"},
        {9, false, "poäng: 9"},
        {1, false, "poäng: 10, one digit wider"},
        {0, false, "idle again"},
        {40, true, "poäng: 0 after a purchase, three digits narrower, per klick: 2"},
        {1, false, "poäng: 2"},
    };
    for (const Step& step : steps) {
        const std::vector<Uint32> before = pixels();
        press_times(step.presses, 400, 300);
        if (step.buy) {
            push_press(720, 40);
        }
        app.run_frame();
        const std::optional<Rect> change = app.last_change();
        const std::vector<Uint32> after = pixels();
        int outside = 0;
        bool any = false;
        for (int y = 0; y < window_height; ++y) {
            for (int x = 0; x < window_width; ++x) {
                const auto at = (static_cast<std::size_t>(y) * window_width) + static_cast<std::size_t>(x);
                if (before[at] != after[at]) {
                    any = true;
                    // When the frame reported no change at all, every differing pixel counts as
                    // outside.
                    outside += change && change->contains(x, y) ? 0 : 1;
                }
            }
        }
        EXPECT_EQ(outside, 0) << step.what << ": changed pixels outside what the frame said it changed";
        // Works both ways: an idle frame must report nothing, and a reported change must have
        // altered at least one pixel.
        EXPECT_EQ(change.has_value(), any) << step.what;
        if (change) {
            // Only the status panel's lines change; the controls stay.
            EXPECT_LE(change->y + change->h, 140) << step.what;
        }
    }
}

} // namespace
