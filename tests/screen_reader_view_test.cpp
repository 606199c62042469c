#include "screen_reader_view.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app.hpp"
#include "queued_press.hpp"
#include "sdl_test_support.hpp"

namespace {

using Role = ReadableItem::Role;

// The real game, headless, read as a screen reader is offered it.
class ScreenReaderView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_dummy_video_driver(); }

    // A press through the queue at the centre of what a screen reader presses.
    void press(const ReadableItem& item) const {
        queue_press(SDL_GetWindowID(app.window.get()), item.area.x + item.area.w / 2, item.area.y + item.area.h / 2);
    }

    App app;
};

TEST_F(ScreenReaderView, HoldsThePanelTheTargetAndTheUpgradesInReadingOrder) {
    app.run_frame();
    const ReadableWindow items = readable_window(app);
    const ReadableWindow expected{{
        {Role::label, "poäng: 0", {10, 10, 350, 40}, true},
        {Role::label, "per klick: 1", {10, 50, 350, 40}, true},
        {Role::label, "auto klick: 0", {10, 90, 350, 40}, true},
        {Role::button, "klicka för poäng", {368, 268, 64, 64}, true},
        {Role::button, "kost: 50, +1 per klick, +0 auto klick", {640, 10, 160, 70}, false},
        {Role::button, "kost: 200, +0 per klick, +1 auto klick", {640, 90, 160, 70}, false},
        {Role::button, "kost: 500, +10 per klick, +0 auto klick", {640, 170, 160, 70}, false},
        {Role::button, "kost: 1000, +0 per klick, +5 auto klick", {640, 250, 160, 70}, false},
        {Role::button, "kost: 1000, +20 per klick, +0 auto klick", {640, 330, 160, 70}, false},
        {Role::button, "kost: 5000, +100 per klick, +0 auto klick", {640, 410, 160, 70}, false},
        {Role::button, "kost: 20000, +400 per klick, +50 auto klick", {640, 490, 160, 70}, false},
    }};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].role, expected[i].role) << i;
        EXPECT_EQ(items[i].name, expected[i].name) << i;
        EXPECT_EQ(items[i].area, expected[i].area) << expected[i].name;
        EXPECT_EQ(items[i].enabled, expected[i].enabled) << expected[i].name;
    }
}

// A press through the queue at an item's centre is a mouse press there: it
// counts in the next frame, and the view follows the counters.
TEST_F(ScreenReaderView, PressesThroughTheQueueCountAsTheMousesAndTheViewFollows) {
    app.run_frame();
    for (int i = 0; i < 50; ++i) {
        press(readable_window(app)[3]);
    }
    app.run_frame();
    EXPECT_EQ(app.game.points, 50U);
    ReadableWindow items = readable_window(app);
    EXPECT_EQ(items[0].name, "poäng: 50");
    EXPECT_TRUE(items[4].enabled) << "affordable at 50";
    EXPECT_FALSE(items[5].enabled);

    press(items[4]);
    app.run_frame();
    items = readable_window(app);
    EXPECT_EQ(app.game.per_click, 2U);
    EXPECT_EQ(items[0].name, "poäng: 0");
    EXPECT_EQ(items[1].name, "per klick: 2");
    EXPECT_FALSE(items[4].enabled);
}

} // namespace
