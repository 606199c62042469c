#include "screen_reader_view.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app.hpp"
#include "expected_upgrades.hpp"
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
    std::vector<ReadableItem> expected{
        {Role::label, "poäng: 0", {10, 10, 350, 40}, true},
        {Role::label, "per klick: 1", {10, 50, 350, 40}, true},
        {Role::label, "auto klick: 0", {10, 90, 350, 40}, true},
        {Role::button, "klicka för poäng", {368, 268, 64, 64}, true},
    };
    std::transform(expected_upgrades.begin(), expected_upgrades.end(), std::back_inserter(expected),
                   [](const ExpectedUpgrade& upgrade) {
                       return ReadableItem{Role::button, upgrade.name(), upgrade.area, false};
                   });
    ASSERT_EQ(items.size(), expected.size());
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
