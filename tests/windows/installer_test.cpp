// The installer as a scripted install uses it: silent install, the Start menu
// entry, the uninstaller and the "Apps & features" entry are there, the
// installed game plays, and a silent uninstall leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "game_launch.hpp"
#include "game_on_screen.hpp"
#include "harness/desktop.hpp"
#include "harness/run_program.hpp"

namespace {

const std::string installed_game = R"(C:\Program Files\Trullevipp\trullevipp.exe)";
const std::string uninstall_key = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trullevipp)";

// Every file and folder on C:, but for the user's Temp folder: NSIS's
// uninstaller runs from a copy there, which Windows clears in its own time.
std::set<std::string> files_on(const std::filesystem::path& drive_c) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive_c)) {
        const std::string path = std::filesystem::relative(entry.path(), drive_c).string();
        if (path.find("/Temp") == std::string::npos) {
            files.insert(path);
        }
    }
    return files;
}

// The lines of the whole registry, as regedit exports it, that name the game
// or its publisher.
std::vector<std::string> registry_lines_about_the_game(const WinePrefix& wine) {
    const auto exported = wine.drive_c() / "registry.reg";
    EXPECT_EQ(wine.run({"regedit", "/E", R"(C:\registry.reg)"}), 0);
    wine.wait_until_idle();
    std::string text;
    EXPECT_EQ(run_program({"iconv", "-f", "UTF-16", "-t", "UTF-8", exported.string()}, {}, &text), 0);
    std::filesystem::remove(exported);
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string lowered = line;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lowered.find("trullevipp") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(WindowsInstaller, SilentInstallPlaysAndSilentUninstallLeavesNothingBehind) {
    GameLaunch launch =
        windows_launch(installed_game, {{comic_neue_file, "Comic Neue (OpenType)", ""}}, "", comic_neue_file);
    const std::shared_ptr<WinePrefix> wine = launch.wine();
    wine->wait_until_idle();
    const auto files_before = files_on(wine->drive_c());
    ASSERT_EQ(registry_lines_about_the_game(*wine), std::vector<std::string>{});

    ASSERT_EQ(wine->run({TRULLEVIPP_WINDOWS_INSTALLER, "/S"}), 0);
    const auto program_files = wine->drive_c() / "Program Files" / "Trullevipp";
    const auto start_menu = wine->drive_c() / "ProgramData/Microsoft/Windows/Start Menu/Programs/Trullevipp";
    for (const auto& file :
         {program_files / "trullevipp.exe", program_files / "Uninstall.exe", program_files / "README.txt",
          program_files / "licenses/FreeType-FTL.txt", start_menu / "Trullevipp.lnk", start_menu / "Uninstall.lnk"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file << " not installed";
    }
    std::string entry;
    ASSERT_EQ(wine->run({"reg", "query", uninstall_key}, &entry), 0) << "no entry in Apps & features";
    for (const char* value :
         {"DisplayName    REG_SZ    Trullevipp\r", "DisplayVersion    REG_SZ    " TRULLEVIPP_VERSION "\r",
          "Publisher    REG_SZ    Trullevipp developers\r",
          R"(UninstallString    REG_SZ    "C:\Program Files\Trullevipp\Uninstall.exe")"}) {
        EXPECT_NE(entry.find(value), std::string::npos) << value << " missing from:\n" << entry;
    }

    {
        // Its first frame, pixel for pixel, or this throws.
        GameOnScreen screen({}, std::move(launch));
        request_close(screen.display(), screen.window());
        EXPECT_EQ(screen.game().exit_status(), 0);
    }

    // The uninstaller hands over to its copy in Temp and returns at once.
    ASSERT_EQ(wine->run({R"(C:\Program Files\Trullevipp\Uninstall.exe)", "/S"}), 0);
    wine->wait_until_idle();
    const auto files_after = files_on(wine->drive_c());
    std::vector<std::string> left;
    std::set_difference(files_after.begin(), files_after.end(), files_before.begin(), files_before.end(),
                        std::back_inserter(left));
    EXPECT_EQ(left, std::vector<std::string>{}) << "files left behind";
    EXPECT_EQ(registry_lines_about_the_game(*wine), std::vector<std::string>{}) << "registry entries left behind";
}

} // namespace
