/*
 * Checks changed_area on pairs of frames, each a list of drawn things. Equal frames give nothing,
 * differing entries give one rectangle around their old and new areas, and lists of different
 * length give the whole window.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "changed_area.hpp"

namespace {

const Rect window{0, 0, 800, 600};
const Color grey{100, 100, 100};

Drawn text(const char* line, Rect area) { return {area, text_color, nullptr, line}; }

TEST(ChangedArea, BoundsWhatTwoFramesDrewDifferently) {
    const std::vector<Drawn> frame = {
        {window, background_color, nullptr, {}},
        {{600, 10, 200, 70}, grey, nullptr, {}},
        text("poäng: 9", {10, 10, 120, 41}),
        text("per klick: 1", {10, 50, 150, 41}),
    };
    struct Case {
        const char* what;
        std::vector<Drawn> before;
        std::vector<Drawn> now;
        std::optional<Rect> changed;
    };
    // Edits a copy, so `frame` stays the baseline; `at` counts from 0, the background.
    auto with = [&frame](std::size_t at, Drawn drawn) {
        auto changed = frame;
        changed[at] = std::move(drawn);
        return changed;
    };
    // Growing and shrinking expect the same 135-wide box: after shrinking to 120, the 15 columns
    // the old text covered must still be redrawn.
    const Case cases[] = {
        {"the same frame again", frame, frame, std::nullopt},
        {"a line grows", frame, with(2, text("poäng: 10", {10, 10, 135, 41})), Rect{10, 10, 135, 41}},
        {"a line shrinks", with(2, text("poäng: 10", {10, 10, 135, 41})), frame, Rect{10, 10, 135, 41}},
        {"two lines", frame, with(3, text("per klick: 2", {10, 50, 150, 41})), Rect{10, 50, 150, 41}},
        {"a fill's colour", frame, with(1, {{600, 10, 200, 70}, text_color, nullptr, {}}), Rect{600, 10, 200, 70}},
        {"a line wholly outside the window", with(2, text("x", {})), with(2, text("y", {})), std::nullopt},
        {"the first frame", {}, frame, window},
        {"one thing more", frame,
         [&] {
             auto more = frame;
             more.push_back(text("z", {0, 0, 1, 1}));
             return more;
         }(),
         window},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changed_area(c.before, c.now, window), c.changed) << c.what;
    }
    // Changes far apart: one rectangle around both, as one put is what is cheap.
    auto both = with(2, text("poäng: 10", {10, 10, 135, 41}));
    both[1].color = text_color;
    // The line spans x 10 to 145 and the fill 600 to 800, down to y 80: 800 - 10 = 790 wide, 80 -
    // 10 = 70 high.
    EXPECT_EQ(changed_area(frame, both, window), (Rect{10, 10, 790, 70}));
}

} // namespace
