#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/game_process.hpp"
#include "harness/wine_prefix.hpp"

// How a test starts the game, and with which font file it should draw: the
// Linux build as built here, or the Windows build under Wine. The tests are
// the same for both.
class GameLaunch {
public:
    GameLaunch(std::vector<std::string> command, std::string font_file, std::shared_ptr<WinePrefix> wine = nullptr)
        : wine_(std::move(wine)), command_(std::move(command)), font_file_(std::move(font_file)) {}

    [[nodiscard]] const std::vector<std::string>& command() const { return command_; }
    [[nodiscard]] const std::string& font_file() const { return font_file_; }
    // What the game's environment needs from the launch: nothing for the Linux
    // build; for the Windows build, Wine's variables, once every program run
    // in the prefix before has ended. (One started without a display, such as
    // the set-up, would otherwise leave the game in a session without one.)
    [[nodiscard]] GameProcess::Variables environment_to_start() const {
        if (!wine_) {
            return {};
        }
        wine_->wait_until_idle();
        return wine_->environment();
    }
    // Shared with a test that works in the prefix before and after the game.
    [[nodiscard]] const std::shared_ptr<WinePrefix>& wine() const { return wine_; }

private:
    std::shared_ptr<WinePrefix> wine_; // outlives the game it runs
    std::vector<std::string> command_;
    std::string font_file_;
};

// The Windows build the tests run instead of the Linux one, named by
// TRULLEVIPP_WINDOWS_GAME; empty when they run the Linux build.
std::optional<std::string> windows_game();

// The Linux build with the face fontconfig finds, or, with
// TRULLEVIPP_WINDOWS_GAME, that build in a fresh prefix that has Comic Neue
// installed.
GameLaunch default_launch();

// A Windows program (a path on either side) in a fresh prefix with only these
// fonts installed, and the face its message boxes use (Wine's default when
// empty); the game should draw with `font_file`.
struct InstalledFont {
    std::string file;
    std::string entry;
    std::string installed_as; // the file's own name when empty
};
GameLaunch windows_launch(const std::string& program, const std::vector<InstalledFont>& fonts,
                          const std::string& message_font, const std::string& font_file);
