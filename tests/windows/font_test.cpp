// The font, found by family name through Windows' own font registry: a face
// installed as Windows installs fonts is found whatever its file is called,
// Comic Neue before the system's own face, and the game draws with the face
// found, pixel for pixel.
#include <gtest/gtest.h>

#include "game_launch.hpp"
#include "game_on_screen.hpp"
#include "harness/mouse.hpp"

namespace {

const std::string dejavu_sans_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Machine {
    const char* name;
    std::vector<InstalledFont> fonts;
    std::string message_font;
    std::string file;   // as the lookup answers, empty for none
    std::string family; // ditto
};

TEST(WindowsFont, IsFoundByFamilyNameComicNeueBeforeTheSystemFace) {
    const std::string probe = TRULLEVIPP_WINDOWS_TOOLS "/font_lookup_probe.exe";
    const Machine machines[] = {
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

TEST(WindowsFont, WithoutAComicFaceTheGameDrawsWithTheSystemFace) {
    // The first frame must match the one composed from DejaVu Sans, or this throws.
    GameOnScreen screen({}, windows_launch(windows_game().value(), {{dejavu_sans_file, "DejaVu Sans (TrueType)", ""}},
                                           "DejaVu Sans", dejavu_sans_file));
    Mouse mouse(screen.display(), screen.window());
    mouse.click(400, 300, Mouse::right);
    mouse.flush();
    EXPECT_EQ(screen.wait_until_shows("1", "1", "0"), "");
}

} // namespace
