/*
 * Checks the lines SpokenNews wants spoken and when, with moments made up by the test, so nothing
 * really waits. One test pins the time a text is reckoned to take; the other plays tables of
 * frames, giving each new panel to panel() and asking due() at that step's moment. The expected
 * moments in the second rest on the durations in the first.
 */
#include "spoken_news.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = SpokenNews::Clock;
using Lines = SpokenNews::Lines;

Lines panel(const std::string& points, const std::string& per_click = "1", const std::string& auto_click = "0") {
    return {"poäng: " + points, "per klick: " + per_click, "auto klick: " + auto_click};
}

// "poäng: 1234" has seven characters that aren't digits, colon and space included, and four
// digits: 630 + 2200 = 2830 ms.
TEST(SpokenNews, SayingTakesLongerForDigitsThanForLetters) {
    const struct {
        const char* text;
        std::chrono::milliseconds expected;
    } cases[] = {
        {"", 0ms},
        {"poäng: 1234", 7 * 90ms + 4 * 550ms}, // "ä" is one letter of two bytes
        {"köpt: per klick: 2, poäng: 0", 26 * 90ms + 2 * 550ms},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpokenNews::saying(c.text), c.expected) << c.text;
    }
}

// A run of frames: at each step the panel after a frame, if it is told one,
// and what is due then.
struct Step {
    // Counted from the start of the case, not from the step before.
    std::chrono::milliseconds at;
    std::optional<Lines> lines;
    std::optional<std::string> news;
};

// The wait after a line is the longer of two seconds and the time to say it. "poäng: 1" takes 630
// + 550 = 1180 ms, so after 100 ms the next is due at 2100. The first purchase line takes 2340 +
// 1100 = 3440 ms, so after 20 ms the next is due at 3460. Steps one millisecond earlier pin the
// boundary.
TEST(SpokenNews, APurchaseAndThePointsAreSaidNoSoonerThanTheLastCanHaveBeen) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the first panel is only learnt; nothing while idle",
         {{0ms, panel("0"), std::nullopt}, {5000ms, std::nullopt, std::nullopt}}},
        {"the points at once, the next change after two seconds, with the latest points",
         {{0ms, panel("0"), std::nullopt},
          {100ms, panel("1"), "poäng: 1"},
          {200ms, panel("2"), std::nullopt},
          {300ms, panel("3"), std::nullopt},
          {2099ms, std::nullopt, std::nullopt},
          {2100ms, std::nullopt, "poäng: 3"},
          {9000ms, std::nullopt, std::nullopt}}},
        {"a purchase names what it changed, then the points",
         {{0ms, panel("50"), std::nullopt},
          {20ms, panel("0", "2"), "köpt: per klick: 2, poäng: 0"},
          {40ms, panel("1", "2"), std::nullopt},
          {3459ms, std::nullopt, std::nullopt},
          {3460ms, std::nullopt, "poäng: 1"}}},
        {"a purchase of both gains names both",
         {{0ms, panel("1000"), std::nullopt},
          {20ms, panel("0", "3", "2"), "köpt: per klick: 3, auto klick: 2, poäng: 0"}}},
        {"a purchase made while the points wait is still said",
         {{0ms, panel("49"), std::nullopt},
          {10ms, panel("50"), "poäng: 50"},
          {500ms, panel("0", "2"), std::nullopt},
          {600ms, panel("1", "2"), std::nullopt},
          {2010ms, std::nullopt, "köpt: per klick: 2, poäng: 1"}}},
        {"a long line keeps the next away for as long as it takes to say",
         {{0ms, panel("0"), std::nullopt},
          {0ms, panel("1234567890"), "poäng: 1234567890"},
          {10ms, panel("1234567891"), std::nullopt},
          {6129ms, std::nullopt, std::nullopt},
          {6130ms, std::nullopt, "poäng: 1234567891"}}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, since it remembers the last panel and when it last spoke.
        SpokenNews news;
        const Clock::time_point start{1h};
        for (const Step& step : c.steps) {
            // The panel goes in before due() is asked, because a change may be announced in the
            // very step that brings it.
            if (step.lines) {
                news.panel(*step.lines);
            }
            EXPECT_EQ(news.due(start + step.at), step.news) << c.what << ", at " << step.at.count() << " ms";
        }
    }
}

} // namespace
