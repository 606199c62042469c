// The built game as a process: how it starts, what it prints and how it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "harness/game_process.hpp"
#include "harness/patience.hpp"

namespace {

using namespace std::chrono_literals;

const std::pair<std::string, std::string> dummy_video{"SDL_VIDEODRIVER", "dummy"};

TEST(Startup, WithoutADisplayEndsWithOneLineSayingSo) {
    GameProcess game({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(game.exit_status(), 1);
    const std::string output = game.output();
    EXPECT_EQ(output.rfind("trullevipp: no display", 0), 0U) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST(Startup, WithAnUnreachableDisplayEndsWithOneLineSayingSo) {
    // Over TCP to this machine, on port 6000 + 59536, which is 0 in the
    // 16 bits of a port: no socket can listen there, so no X server can ever
    // answer, whatever else runs. A free display number would not do: the
    // next X server to start may take it at once.
    GameProcess game({{"DISPLAY", "127.0.0.1:59536"}}, {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(game.exit_status(), 1);
    const std::string output = game.output();
    EXPECT_EQ(output.rfind("trullevipp: no display", 0), 0U) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST(Startup, WithoutAnyFontEndsWithOneLineSayingSo) {
    const auto config = std::filesystem::temp_directory_path() / ("trullevipp-nofonts-" + std::to_string(getpid()));
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    GameProcess game({dummy_video, {"FONTCONFIG_FILE", config.string()}});
    EXPECT_EQ(game.exit_status(), 1);
    const std::string output = game.output();
    EXPECT_EQ(output.rfind("trullevipp: no font", 0), 0U) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    std::filesystem::remove(config);
}

// A frame the dummy driver has presented, as SDL saves it when asked: the
// game is in its loop of frames.
bool has_presented_frames(const std::filesystem::path& folder, int count) {
    const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
    return files >= count;
}

TEST(Startup, EndsQuietlyWithStatusZeroOnTermAndInt) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
        // In a folder of its own, where SDL saves each frame it presents.
        const auto folder = std::filesystem::temp_directory_path() /
                            ("trullevipp-frames-" + std::to_string(getpid()) + "-" + std::to_string(signal_number));
        std::filesystem::create_directory(folder);
        GameProcess game({dummy_video, {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}}, {},
                         {"env", "--chdir=" + folder.string(), built_game()});
        ASSERT_TRUE(game.wait_until_it_catches(signal_number)) << "signal " << signal_number << ": " << game.output();
        // A few frames in, however long they take.
        Patience patience("the game's third frame");
        while (!has_presented_frames(folder, 3) && !game.has_ended()) {
            patience.note();
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_FALSE(game.has_ended()) << "signal " << signal_number << ": the game ended before its third frame";
        game.send(signal_number);
        EXPECT_EQ(game.exit_status(), 0) << "signal " << signal_number;
        EXPECT_EQ(game.output(), "") << "signal " << signal_number;
        std::filesystem::remove_all(folder);
    }
}

} // namespace
