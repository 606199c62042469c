// Automatic income in the real game: after "+1 auto klick" is bought, the
// points shown rise by one every 60th presented frame. Frames are counted from
// outside, by the X server's reports of each drawing into the window.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game_launch.hpp"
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
    // window as it was after exactly the frames drawn before the server
    // handled it, so a change is pinned between two looks, however late the
    // test runs.
    int frames = 0;
    const auto look = [&] {
        EXPECT_TRUE(damage.wait(10s)) << "the game stopped presenting frames";
        const unsigned long request = NextRequest(&screen.display());
        SurfacePtr status = grab(screen.display(), screen.window(), status_area);
        frames += damage.take_before(request);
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

    // Wine hands the window's pixels to the X server without waiting for it
    // to read them, and the game draws its next frame into the same memory:
    // on a busy machine a look can show the frame after those reported, or
    // one half drawn. There a credit may show one frame early, and a look
    // that shows neither count is passed over. The span over all the credits
    // still tells a pace of 59 or 61 frames from 60.
    const bool window_may_run_ahead = windows_game().has_value();
    const int ahead = window_may_run_ahead ? 1 : 0;
    std::vector<Credit> credits;
    while (credits.size() < 5) {
        const SurfacePtr status = look();
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "only " << credits.size() << " credits came";
        if (compare_pixels(*status, expected_status(shown)).empty()) {
            last_frame_showing_it = frames;
            continue;
        }
        const std::string next = compare_pixels(*status, expected_status(shown + 1));
        if (!next.empty() && window_may_run_ahead) {
            continue;
        }
        ASSERT_EQ(next, "") << "after " << shown << " points the window shows neither it nor one more";
        credits.push_back({last_frame_showing_it, frames + ahead});
        ++shown;
        last_frame_showing_it = frames;
    }
    const auto expect_frames_between = [](const Credit& first, const Credit& last, int wanted) {
        const int fewest = last.after + 1 - first.by;
        const int most = last.by - (first.after + 1);
        EXPECT_TRUE(fewest <= wanted && wanted <= most)
            << "between two credits " << fewest << " to " << most << " frames, not " << wanted;
    };
    for (std::size_t i = 1; i < credits.size(); ++i) {
        expect_frames_between(credits[i - 1], credits[i], 60);
    }
    expect_frames_between(credits.front(), credits.back(), 60 * static_cast<int>(credits.size() - 1));
}

} // namespace
