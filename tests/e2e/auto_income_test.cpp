// Automatic income in the real game: after "+1 auto klick" is bought, the
// points shown rise by one every 60th presented frame. Frames are counted from
// outside, by the X server's reports of each drawing into the window.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game_on_screen.hpp"
#include "harness/frame_damage.hpp"
#include "harness/mouse.hpp"
#include "sdl_test_support.hpp"

namespace {

using namespace std::chrono_literals;

// The three counter lines and nothing of the upgrade panel.
constexpr SDL_Rect status_area{0, 0, 640, 140};

// A credit happened after frame `after` and by frame `by`, counted from when
// the counting started.
struct Credit {
    int after;
    int by;
};

TEST(AutoIncome, AfterBuyingOneAutoKlickThePointsRiseByOneEverySixtyFrames) {
    GameOnScreen screen;
    Mouse mouse(screen.display(), screen.window());
    for (int i = 0; i < 200; ++i) {
        mouse.click(400, 300);
    }
    mouse.flush();
    ASSERT_EQ(screen.wait_until_shows("200", "1", "0"), "");

    FrameDamage damage(screen.display(), screen.window());
    mouse.click(720, 125); // "+1 auto klick" for 200
    mouse.flush();

    std::map<int, SurfacePtr> status_with; // points -> expected status lines
    const auto expected_status = [&](int points) -> SDL_Surface& {
        auto& surface = status_with[points];
        if (!surface) {
            surface = crop(*screen.expected(std::to_string(points), "1", "1"), status_area);
        }
        return *surface;
    };

    // After each presented frame, look at the status lines. A look shows the
    // window as it was after exactly the frames reported before its answer,
    // so a change is pinned between two looks, however late the test runs.
    int frames = 0;
    const auto look = [&] {
        EXPECT_TRUE(damage.wait(10s)) << "the game stopped presenting frames";
        SurfacePtr status = grab(screen.display(), screen.window(), status_area);
        frames += damage.take_arrived();
        return status;
    };
    // The purchase shows 0 points, or already 1 if a credit came right after it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{60};
    int shown = -1;
    while (shown < 0) {
        const SurfacePtr status = look();
        for (const int points : {0, 1}) {
            if (compare_pixels(*status, expected_status(points)).empty()) {
                shown = points;
            }
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the purchase never showed";
    }
    int last_frame_showing_it = frames;

    std::vector<Credit> credits;
    while (credits.size() < 3) {
        const SurfacePtr status = look();
        if (compare_pixels(*status, expected_status(shown)).empty()) {
            last_frame_showing_it = frames;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "only " << credits.size() << " credits came";
            continue;
        }
        const std::string next = compare_pixels(*status, expected_status(shown + 1));
        ASSERT_EQ(next, "") << "after " << shown << " points the window shows neither it nor one more";
        credits.push_back({last_frame_showing_it, frames});
        ++shown;
        last_frame_showing_it = frames;
    }
    for (std::size_t i = 1; i < credits.size(); ++i) {
        const int fewest = credits[i].after + 1 - credits[i - 1].by;
        const int most = credits[i].by - (credits[i - 1].after + 1);
        EXPECT_TRUE(fewest <= 60 && 60 <= most)
            << "between two credits " << fewest << " to " << most << " frames, not 60";
    }
}

} // namespace
