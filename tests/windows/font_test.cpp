// The font, found by family name through Windows' own font registry: a face
// installed as Windows installs fonts is found whatever its file is called,
// Comic Sans MS before Comic Neue before the system's own face, and the game
// draws with the face found, pixel for pixel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_launch.hpp"
#include "game_on_screen.hpp"
#include "harness/mouse.hpp"
#include "harness/run_program.hpp"

namespace {

const std::string dejavu_sans_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Comic Sans MS is no free font: a free face renamed stands in for it, DejaVu
// Serif, which looks like neither Comic Neue nor the system face here.
class ComicSansStandIn {
public:
    ComicSansStandIn() {
        std::string output;
        if (run_program({TRULLEVIPP_SYSTEM_PYTHON, TRULLEVIPP_RENAME_FAMILY,
                         "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", file_, "Comic Sans MS"},
                        {}, &output) != 0) {
            throw std::runtime_error("no Comic Sans MS stand-in: " + output);
        }
    }
    ~ComicSansStandIn() { std::filesystem::remove(file_); }
    ComicSansStandIn(const ComicSansStandIn&) = delete;
    ComicSansStandIn& operator=(const ComicSansStandIn&) = delete;

    [[nodiscard]] const std::string& file() const { return file_; }

private:
    std::string file_ =
        (std::filesystem::temp_directory_path() / ("trullevipp-comic-sans-ms-" + std::to_string(getpid()) + ".ttf"))
            .string();
};

struct Machine {
    const char* name;
    std::vector<InstalledFont> fonts;
    std::string message_font;
    std::string file;   // as the lookup answers, empty for none
    std::string family; // ditto
};

TEST(WindowsFont, IsFoundByFamilyNameComicSansThenComicNeueThenTheSystemFace) {
    const std::string probe = TRULLEVIPP_WINDOWS_TOOLS "/font_lookup_probe.exe";
    const ComicSansStandIn comic_sans;
    const Machine machines[] = {
        {"Comic Sans MS beside Comic Neue and a system face",
         {{comic_neue_file, "Comic Neue (OpenType)", ""},
          {comic_sans.file(), "Comic Sans MS (TrueType)", "comic.ttf"},
          {dejavu_sans_file, "DejaVu Sans (TrueType)", ""}},
         "DejaVu Sans",
         R"(C:\windows\fonts\comic.ttf)",
         "Comic Sans MS"},
        {"Comic Neue under a file name of its own, and a system face",
         {{comic_neue_file, "Comic Neue (OpenType)", "cneue.otf"}, {dejavu_sans_file, "DejaVu Sans (TrueType)", ""}},
         "DejaVu Sans",
         R"(C:\windows\fonts\cneue.otf)",
         "Comic Neue"},
        {"no comic face: the face of the system's message boxes",
         {{dejavu_sans_file, "DejaVu Sans (TrueType)", ""}},
         "DejaVu Sans",
         R"(C:\windows\fonts\DejaVuSans.ttf)",
         "DejaVu Sans"},
        {"a sans-serif face that is neither comic nor the system's",
         {{dejavu_sans_file, "DejaVu Sans (TrueType)", ""}},
         "",
         "",
         ""},
    };
    for (const Machine& machine : machines) {
        const GameLaunch launch = windows_launch(probe, machine.fonts, machine.message_font, "");
        std::string output;
        const int status = launch.wine()->run({probe}, &output);
        if (machine.file.empty()) {
            EXPECT_EQ(status, 1) << machine.name << ": found " << output;
            continue;
        }
        EXPECT_EQ(status, 0) << machine.name;
        EXPECT_EQ(output, machine.file + "\r\n" + machine.family + "\r\n") << machine.name;
    }
}

TEST(WindowsFont, TheGameDrawsWithTheFaceFound) {
    const ComicSansStandIn comic_sans;
    struct Case {
        const char* name;
        std::vector<InstalledFont> fonts;
        std::string drawn_with;
    };
    const Case cases[] = {
        {"Comic Sans MS beside Comic Neue",
         {{comic_neue_file, "Comic Neue (OpenType)", ""}, {comic_sans.file(), "Comic Sans MS (TrueType)", "comic.ttf"}},
         comic_sans.file()},
        {"no comic face: the system face", {{dejavu_sans_file, "DejaVu Sans (TrueType)", ""}}, dejavu_sans_file},
    };
    for (const Case& machine : cases) {
        SCOPED_TRACE(machine.name);
        // The first frame must match the one composed from that file, or this throws.
        GameOnScreen screen({},
                            windows_launch(windows_game().value(), machine.fonts, "DejaVu Sans", machine.drawn_with));
        Mouse mouse(screen.display(), screen.window());
        mouse.click(400, 300, Mouse::right);
        mouse.flush();
        EXPECT_EQ(screen.wait_until_shows("1", "1", "0"), "");
    }
}

} // namespace
