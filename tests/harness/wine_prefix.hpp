#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "harness/game_process.hpp"

// Comic Neue as Debian installs it: the face a prefix is given for the game,
// and the file its expected frames are composed from.
extern const char* const comic_neue_file;

// A Windows machine of its own for one test: a fresh Wine prefix in a
// temporary folder, with exactly the fonts installed into it. The Linux
// desktop's fonts stay out of sight. Its Wine processes are ended and the
// folder removed when this goes.
//
// Setting a prefix up takes Wine over ten seconds, so where
// TRULLEVIPP_WINE_TEMPLATE names a prefix saved by `save_as` (the tests'
// first step does this), each test starts from a copy of it instead.
class WinePrefix {
public:
    // Throws when Wine cannot set the prefix up.
    WinePrefix();
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // What Wine needs in the environment to run in this prefix.
    [[nodiscard]] GameProcess::Variables environment() const;

    // Runs a Windows program to its end and returns its status; what it
    // prints goes to `output`. `extra` adds to the environment, e.g. DISPLAY.
    int run(const std::vector<std::string>& arguments, std::string* output = nullptr,
            const GameProcess::Variables& extra = {}) const;

    // Returns once every program in the prefix has ended, those a program
    // left running on its own included.
    void wait_until_idle() const;

    // As Windows installs a font: the file into the Fonts folder, under
    // `name` (its own when empty), and its entry, e.g. "Comic Neue (OpenType)",
    // into the registry.
    void install_font(const std::filesystem::path& file, const std::string& entry, std::string name = {}) const;

    // The face the system sets its message boxes in, as the display
    // settings would change it.
    void set_message_font(const std::string& family) const;

    // Saves the prefix as it stands, once its programs have ended, as a
    // template for later ones. Throws when it cannot.
    void save_as(const std::filesystem::path& folder) const;

    // The folder that is C: inside.
    [[nodiscard]] std::filesystem::path drive_c() const { return folder_ / "drive_c"; }

private:
    std::filesystem::path folder_;
};
