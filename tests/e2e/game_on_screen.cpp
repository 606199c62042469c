#include "game_on_screen.hpp"

#include <stdexcept>
#include <thread>

#include "sdl_test_support.hpp"

namespace {

using namespace std::chrono_literals;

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
      display_(open_display(xvfb_.display())) {
    // Wine starts its own services first: on a busy machine, many seconds.
    const auto found = wait_for_window_of(*display_, game_.pid(), launch_.wine() ? 90s : 20s);
    if (!found) {
        throw std::runtime_error("the game's window did not show up; it printed: " + game_.output());
    }
    window_ = *found;
    const std::string first = wait_until_shows("0", "1", "0");
    if (!first.empty()) {
        throw std::runtime_error("the first frame did not show up: " + first);
    }
}

SurfacePtr GameOnScreen::expected(const std::string& points, const std::string& per_click,
                                  const std::string& auto_click) const {
    return compose(game_frame(points, per_click, auto_click), launch_.font_file(), SDL_PIXELFORMAT_RGB888);
}

std::string GameOnScreen::wait_until_shows(const std::string& points, const std::string& per_click,
                                           const std::string& auto_click, std::chrono::milliseconds timeout) {
    const SurfacePtr wanted = expected(points, per_click, auto_click);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string difference;
    while (std::chrono::steady_clock::now() < deadline) {
        difference = compare_pixels(*grab(*display_, window_), *wanted);
        if (difference.empty()) {
            // Still the same some frames later: nothing was left to arrive.
            std::this_thread::sleep_for(100ms);
            return compare_pixels(*grab(*display_, window_), *wanted);
        }
        std::this_thread::sleep_for(20ms);
    }
    return difference;
}
