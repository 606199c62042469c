/*
 * Builds the launch that a test gives to the game's process. A Windows program named in the
 * environment takes precedence and brings its own prefix and font; only without one does the
 * host's font lookup decide what the Linux build should draw with.
 */
#include "game_launch.hpp"

#include <cstdlib>
#include <stdexcept>

#include "font_lookup.hpp"

std::optional<std::string> windows_game() {
    const char* exe = std::getenv("TRULLEVIPP_WINDOWS_GAME");
    // An empty value counts as unset, so it selects the Linux build.
    if (exe == nullptr || *exe == '\0') {
        return std::nullopt;
    }
    return exe;
}

GameLaunch windows_launch(const std::string& program, const std::vector<InstalledFont>& fonts,
                          const std::string& message_font, const std::string& font_file) {
    auto wine = std::make_shared<WinePrefix>();
    for (const InstalledFont& font : fonts) {
        wine->install_font(font.file, font.entry, font.installed_as);
    }
    if (!message_font.empty()) {
        wine->set_message_font(message_font);
    }
    return {{"wine", program}, font_file, std::move(wine)};
}

GameLaunch default_launch() {
    if (const auto exe = windows_game()) {
        return windows_launch(*exe, {{comic_neue_file, "Comic Neue (OpenType)", ""}}, "", comic_neue_file);
    }
    const auto face = find_game_font();
    if (!face) {
        throw std::runtime_error("no font installed for the game");
    }
    return {{built_game()}, face->file};
}
