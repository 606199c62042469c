/*
 * Plays Game directly through its methods and checks its counters after presses and frames. Tests
 * press at window coordinates, either through the fixture's own game or on a Game built for one
 * case, and share one Click and one catalogue. A call of run_automatic_income stands for one
 * frame. Where a price or a limit is the point, the counters are set by hand first.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/catalogue.hpp"
#include "controls/click.hpp"
#include "expected_upgrades.hpp"
#include "game.hpp"

namespace {

class Rules : public ::testing::Test {
protected:
    void press(int x, int y) { game.press(click, upgrades, x, y); }

    Click click{control_color};
    std::array<Upgrade, 7> upgrades = make_catalogue();
    Game game;
};

TEST_F(Rules, StartsAtZeroPointsOnePerClickNoIncome) {
    EXPECT_EQ(game.points, 0U);
    EXPECT_EQ(game.per_click, 1U);
    EXPECT_EQ(game.auto_click, 0U);
    EXPECT_EQ(game.auto_click_timer, 0);
    EXPECT_TRUE(game.running);
}

TEST_F(Rules, PressOnTheTargetEarnsPerClickOnlyInsideItsEdges) {
    struct Case {
        int x;
        int y;
        bool earns;
    };
    // The target covers 64 by 64 pixels from (368, 268), so its last column is 368 + 64 - 1 = 431
    // and its last row 331. Columns 367 and 432 and rows 267 and 332 are the nearest misses.
    const Case cases[] = {
        {368, 268, true},  {431, 331, true},  {431, 268, true},  {368, 331, true},  {400, 300, true},
        {432, 300, false}, {400, 332, false}, {367, 300, false}, {400, 267, false},
    };
    for (const Case& c : cases) {
        // A new game for each case keeps the expected points at 0 or 1 instead of a running sum.
        Game fresh;
        fresh.press(click, upgrades, c.x, c.y);
        EXPECT_EQ(fresh.points, c.earns ? 1U : 0U) << "press at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(Rules, PressesOffTheControlsChangeNothingEvenWithPointsToSpend) {
    struct Case {
        int x;
        int y;
        const char* where;
    };
    const Case cases[] = {
        {700, 80, "gap below button 1"},     {700, 89, "gap above button 2"},   {639, 40, "left of button 1"},
        {640, 560, "below the last button"}, {799, 599, "bottom-right corner"}, {60, 20, "status panel text"},
        {0, 0, "top-left corner"},           {700, 9, "above button 1"},        {-1, 300, "outside the window"},
    };
    for (const Case& c : cases) {
        Game rich;
        // Enough for the dearest button, so unchanged counters mean that no control was hit, not
        // that the points fell short.
        rich.points = 100000;
        rich.press(click, upgrades, c.x, c.y);
        EXPECT_EQ(rich.points, 100000U) << c.where;
        EXPECT_EQ(rich.per_click, 1U) << c.where;
        EXPECT_EQ(rich.auto_click, 0U) << c.where;
    }
}

TEST_F(Rules, EachButtonSellsItsEffectAtItsPriceAtItsCorners) {
    for (const ExpectedUpgrade& upgrade : expected_upgrades) {
        const Rect& area = upgrade.area;
        // The far edges are exclusive: the last pixel that still sells is one less than x + w and
        // y + h.
        const int right = area.x + area.w - 1;
        const int bottom = area.y + area.h - 1;
        const int corners[][2] = {{area.x, area.y}, {right, area.y}, {area.x, bottom}, {right, bottom}};
        for (const auto& [x, y] : corners) {
            Game rich;
            // Covers each upgrade once. The game is new for each corner, so effects do not add up
            // and per_click starts from 1.
            rich.points = 30000;
            rich.press(click, upgrades, x, y);
            const std::string where = "press at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            EXPECT_EQ(rich.points, Counter{30000 - upgrade.cost}) << where;
            EXPECT_EQ(rich.per_click, Counter{1 + upgrade.per_click}) << where;
            EXPECT_EQ(rich.auto_click, Counter{upgrade.auto_click}) << where;
        }
    }
}

TEST_F(Rules, ExactlyTheCostBuysAndLeavesZeroOneLessDoesNothing) {
    game.points = 50;
    press(700, 40);
    EXPECT_EQ(game.points, 0U);
    EXPECT_EQ(game.per_click, 2U);

    Game poorer;
    poorer.points = 49;
    poorer.press(click, upgrades, 700, 40);
    EXPECT_EQ(poorer.points, 49U);
    EXPECT_EQ(poorer.per_click, 1U);
}

TEST_F(Rules, AButtonCanBeBoughtAgainAtTheSamePrice) {
    game.points = 1000;
    // Two purchases at 500 points and +10 per klick each: 1 + 10 + 10 = 21.
    press(700, 200);
    press(700, 200);
    EXPECT_EQ(game.points, 0U);
    EXPECT_EQ(game.per_click, 21U);
}

TEST_F(Rules, APurchaseBetweenTwoPressesChangesWhatTheSecondEarns) {
    game.points = 49;
    press(400, 300); // 50
    press(700, 40);  // buys +1 per klick, 0 left
    press(400, 300); // earns 2
    EXPECT_EQ(game.points, 2U);
    EXPECT_EQ(game.per_click, 2U);
}

TEST_F(Rules, TheTimerCyclesEverySixtyFramesEvenWithoutIncome) {
    for (int frame = 1; frame <= 59; ++frame) {
        game.run_automatic_income();
        ASSERT_EQ(game.auto_click_timer, frame);
    }
    // The sixtieth call takes the timer from 59 back to 0, so it never shows 60.
    game.run_automatic_income();
    EXPECT_EQ(game.auto_click_timer, 0);
    EXPECT_EQ(game.points, 0U);
}

TEST_F(Rules, AutomaticIncomeArrivesInEverySixtiethFrame) {
    game.auto_click = 7;
    for (int frame = 1; frame <= 180; ++frame) {
        game.run_automatic_income();
        // Integer division counts the full cycles: 0 points up to frame 59, 7 from frame 60, 14
        // from 120 and 21 at 180.
        EXPECT_EQ(game.points, Counter{7} * static_cast<unsigned>(frame / 60)) << "frame " << frame;
    }
}

TEST_F(Rules, APurchaseDoesNotRestartTheTimer) {
    // Leaves the timer at 59, one call before the credit. Had the purchase reset it, the next call
    // would leave it at 1 with no points.
    for (int frame = 1; frame <= 59; ++frame) {
        game.run_automatic_income();
    }
    game.points = 200;
    press(700, 120); // +1 auto klick, 0 left
    ASSERT_EQ(game.auto_click, 1U);
    game.run_automatic_income(); // frame 60: the very next frame credits
    EXPECT_EQ(game.points, 1U);
    EXPECT_EQ(game.auto_click_timer, 0);
}

TEST_F(Rules, APressAfterAQuitRequestStillCounts) {
    // Clears running, which press does not look at.
    game.request_quit();
    press(400, 300);
    EXPECT_FALSE(game.running);
    EXPECT_EQ(game.points, 1U);
}

TEST_F(Rules, CountersSaturateAtTheTop) {
    // Only 1 below the top while the press earns 5: plain unsigned addition would wrap round to 3.
    game.points = counter_max - 1;
    game.per_click = 5;
    press(400, 300);
    EXPECT_EQ(game.points, counter_max);

    // Sixty frames bring one credit, here onto a counter that is already full.
    game.auto_click = counter_max;
    for (int frame = 0; frame < 60; ++frame) {
        game.run_automatic_income();
    }
    EXPECT_EQ(game.points, counter_max);

    // One purchase overflows both counters, with room for 100 where 400 come and for 10 where 50
    // come. The price is still taken exactly from the points.
    game.per_click = counter_max - 100;
    game.auto_click = counter_max - 10;
    press(700, 520); // 20000 points: +400 per klick, +50 auto klick
    EXPECT_EQ(game.per_click, counter_max);
    EXPECT_EQ(game.auto_click, counter_max);
    EXPECT_EQ(game.points, counter_max - 20000);
}

} // namespace
