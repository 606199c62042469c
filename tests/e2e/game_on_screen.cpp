#include "game_on_screen.hpp"

#include <stdexcept>

#include "harness/patience.hpp"
#include "sdl_test_support.hpp"

namespace {

// Every frame draws the window's top row, in one request whether it comes
// whole or in strips: a report that covers the row is a frame.
constexpr XRectangle top_row{0, 0, 800, 1};

} // namespace

GameOnScreen::GameOnScreen(const GameProcess::Variables& environment, GameLaunch launch, bool shared_memory)
    : xvfb_(shared_memory),
      launch_(std::move(launch)),
      game_(
          [&] {
              GameProcess::Variables variables{{"DISPLAY", xvfb_.display()}};
              const auto wine = launch_.environment_to_start();
              variables.insert(variables.end(), wine.begin(), wine.end());
              variables.insert(variables.end(), environment.begin(), environment.end());
              return variables;
          }(),
          {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, launch_.command()),
      display_(open_display(xvfb_.display())),
      watch_(open_display(xvfb_.display())) {
    window_ = wait_for_window_of(*display_, game_);
    frames_ = std::make_unique<FrameDamage>(*watch_, window_);
    const std::string first = wait_until_shows("0", "1", "0");
    if (!first.empty()) {
        throw std::runtime_error("the first frame did not stay: " + first);
    }
}

SurfacePtr GameOnScreen::expected(const std::string& points, const std::string& per_click,
                                  const std::string& auto_click) const {
    return compose(game_frame(points, per_click, auto_click), launch_.font_file(), SDL_PIXELFORMAT_RGB888);
}

void GameOnScreen::wait_for_frames(int count) {
    while (count > 0) {
        frames_->wait(game_);
        count -= static_cast<int>(frames_->take_request_numbers(top_row).size());
    }
}

std::string GameOnScreen::wait_until_shows(const std::string& points, const std::string& per_click,
                                           const std::string& auto_click) {
    const SurfacePtr wanted = expected(points, per_click, auto_click);
    // Paired with the frames the server drew before it: whatever a report
    // that comes after a look tells of, the look has not seen.
    const auto look = [&] {
        const unsigned long request = NextRequest(watch_.get());
        SurfacePtr seen = grab(*watch_, window_);
        frames_->take_before(request, top_row);
        return compare_pixels(*seen, *wanted);
    };
    Patience patience("the window to show poäng " + points + ", per klick " + per_click + ", auto klick " + auto_click);
    for (std::string difference = look(); !difference.empty(); difference = look()) {
        patience.note(difference);
        wait_for_frames(1);
    }
    // Two frames on, the game has taken whatever input had reached the
    // server by the look: nothing that was sent before is left to arrive.
    wait_for_frames(2);
    return look();
}
