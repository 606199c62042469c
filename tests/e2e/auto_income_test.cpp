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
#include "harness/patience.hpp"
#include "sdl_test_support.hpp"

namespace {

// The points line, the one that changes, and nothing of the upgrade panel.
// Within the first 75 rows: where a frame comes in strips (an 800 x 600 image
// put without shared memory, in eight requests), one strip covers it.
constexpr SDL_Rect points_area{0, 0, 640, 60};
constexpr XRectangle points_rectangle{0, 0, 640, 60};

// A credit happened after frame `after` and by frame `by`, counted from when
// the counting started.
struct Credit {
    int after;
    int by;
};

TEST(AutoIncome, AfterBuyingOneAutoKlickThePointsRiseByOneEverySixtyFrames) {
    // Wine puts the window's pixels on the X server through a shared image
    // without waiting for the server to read them, and the game's next frame
    // is drawn into that image: read late, a frame would show what only the
    // next one should. Without shared memory each frame comes whole in its
    // requests, and a look shows exactly the frames the server reported.
    // (Xlib then says on the game's output that MIT-SHM is missing.)
    GameOnScreen screen({}, default_launch(), /*shared_memory=*/!windows_game());
    Mouse mouse(screen.display(), screen.window());
    for (int i = 0; i < 200; ++i) {
        mouse.click(400, 300);
    }
    mouse.flush();
    ASSERT_EQ(screen.wait_until_shows("200", "1", "0"), "");

    FrameDamage damage(screen.display(), screen.window());
    mouse.click(720, 125); // "+1 auto klick" for 200
    mouse.flush();

    std::map<int, SurfacePtr> line_with; // points -> expected points line
    const auto expected_line = [&](int points) -> SDL_Surface& {
        auto& surface = line_with[points];
        if (!surface) {
            surface = crop(*screen.expected(std::to_string(points), "1", "1"), points_area);
        }
        return *surface;
    };

    // After each presented frame, look at the points line. A look shows the
    // window as it was after exactly the frames drawn before the server
    // handled it, so a change is pinned between two looks, however late the
    // test runs.
    int frames = 0;
    const auto look = [&] {
        damage.wait(screen.game());
        const unsigned long request = NextRequest(&screen.display());
        SurfacePtr line = grab(screen.display(), screen.window(), points_area);
        frames += damage.take_before(request, points_rectangle);
        return line;
    };
    // The purchase shows 0 points, or already 1 if a credit came right after it.
    Patience purchase("the purchase to show");
    int shown = -1;
    while (shown < 0) {
        const SurfacePtr line = look();
        for (const int points : {0, 1}) {
            if (compare_pixels(*line, expected_line(points)).empty()) {
                shown = points;
            }
        }
        purchase.note();
    }
    int last_frame_showing_it = frames;

    std::vector<Credit> credits;
    Patience five_credits("five credits");
    while (credits.size() < 5) {
        const SurfacePtr line = look();
        five_credits.note(std::to_string(credits.size()) + " credits so far, " + std::to_string(frames) + " frames");
        if (compare_pixels(*line, expected_line(shown)).empty()) {
            last_frame_showing_it = frames;
            continue;
        }
        ASSERT_EQ(compare_pixels(*line, expected_line(shown + 1)), "")
            << "after " << shown << " points the window shows neither it nor one more";
        credits.push_back({last_frame_showing_it, frames});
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
