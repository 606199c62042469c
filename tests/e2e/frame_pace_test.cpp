// The game's pace as the X server sees it: no second holds more than 61
// frames, the first second included. Each frame is timed between two requests
// of the test's own that the server handled before and after drawing it, so a
// busy machine only widens the span a count is known to fit in: it can make
// the check pass, never fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game_launch.hpp"
#include "harness/frame_damage.hpp"
#include "harness/game_process.hpp"
#include "harness/patience.hpp"
#include "harness/x_window.hpp"
#include "harness/xvfb.hpp"

namespace {

using namespace std::chrono_literals;
using Probe = FrameDamage::Probe;

struct Crowded {
    std::size_t frames = 0;
    std::chrono::microseconds within{0};
};

// The most frames drawn between two probes that were both handled within
// one second, and the span that those two probes are known to fit in.
Crowded most_within_a_second(const std::vector<Probe>& probes, const std::vector<unsigned long>& frames) {
    Crowded most;
    std::size_t last = 0;
    for (std::size_t first = 0; first < probes.size(); ++first) {
        last = std::max(last, first);
        while (last + 1 < probes.size() && probes[last + 1].answered - probes[first].sent <= std::chrono::seconds{1}) {
            ++last;
        }
        const auto from = std::lower_bound(frames.begin(), frames.end(), probes[first].request);
        const auto to = std::lower_bound(frames.begin(), frames.end(), probes[last].request);
        const auto count = static_cast<std::size_t>(to - from);
        if (count > most.frames) {
            most = {count,
                    std::chrono::duration_cast<std::chrono::microseconds>(probes[last].answered - probes[first].sent)};
        }
    }
    return most;
}

// The game's window's top row on the screen, once it is there.
std::optional<XRectangle> top_row_of(Display& display, pid_t pid) {
    const auto window = window_of(display, pid);
    XWindowAttributes attributes;
    if (!window || XGetWindowAttributes(&display, *window, &attributes) == 0) {
        return std::nullopt;
    }
    return XRectangle{static_cast<short>(attributes.x), static_cast<short>(attributes.y),
                      static_cast<unsigned short>(attributes.width), 1};
}

TEST(FramePace, NoSecondHoldsMoreThanSixtyOneFramesTheFirstIncluded) {
    const GameLaunch launch = default_launch();
    // As for the automatic income: under Wine, no shared images.
    const Xvfb xvfb(/*shared_memory=*/!launch.wine());
    const DisplayPtr display = open_display(xvfb.display());
    // The whole screen's drawing, watched from before the game starts.
    FrameDamage damage(*display, DefaultRootWindow(display.get()));
    std::vector<Probe> probes{damage.probe()};

    GameProcess::Variables environment{{"DISPLAY", xvfb.display()}};
    const auto wine = launch.environment_to_start();
    environment.insert(environment.end(), wine.begin(), wine.end());
    GameProcess game(environment, {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, launch.command());

    // Three seconds' worth of frames, however long they take to come. The
    // reports are taken once the game's window is known: those that cover its
    // top row are its frames.
    constexpr std::size_t wanted = 180;
    std::optional<XRectangle> top_row;
    std::vector<unsigned long> frames;
    Patience patience(std::to_string(wanted) + " frames");
    while (frames.size() < wanted) {
        ASSERT_FALSE(game.has_ended()) << "after " << frames.size()
                                       << " frames the game ended; it printed: " << game.output();
        patience.note(std::to_string(frames.size()) + " so far");
        std::this_thread::sleep_for(1ms);
        probes.push_back(damage.probe());
        if (!top_row) {
            top_row = top_row_of(*display, game.pid());
        }
        if (top_row) {
            const auto arrived = damage.take_request_numbers(*top_row);
            frames.insert(frames.end(), arrived.begin(), arrived.end());
        }
    }
    const Crowded most = most_within_a_second(probes, frames);
    EXPECT_LE(most.frames, 61U) << "frames drawn within " << most.within.count() << " microseconds";
}

} // namespace
