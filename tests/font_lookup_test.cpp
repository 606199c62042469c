/*
 * Checks which face the game's font lookup picks when fontconfig sees this machine's own fonts, a
 * chosen few or none. FontconfigFile switches the configuration through an environment variable
 * shared by the whole process, so it has to be constructed before the lookup or the App it should
 * affect, and stay in scope until that is done.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app.hpp"
#include "font_lookup.hpp"
#include "sdl_test_support.hpp"

namespace {

// Points fontconfig at a configuration of the test's own for one scope.
class FontconfigFile {
public:
    // `dirs` goes into the XML as it is: ready-made dir elements, several of them simply joined,
    // or an empty string for a configuration that lists no folders.
    explicit FontconfigFile(const std::string& dirs) {
        const char* old = std::getenv("FONTCONFIG_FILE");
        // Copied before the setenv below, which may invalidate the pointer that getenv returned.
        if (old != nullptr) {
            previous_ = old;
        }
        path_ = std::filesystem::temp_directory_path() /
                ("trullevipp-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".conf");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the variable names it.
        std::ofstream(path_) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             << "<fontconfig>" << dirs << "</fontconfig>\n";
        setenv("FONTCONFIG_FILE", path_.c_str(), 1);
    }
    ~FontconfigFile() {
        if (previous_) {
            setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
        std::filesystem::remove(path_);
    }
    FontconfigFile(const FontconfigFile&) = delete;
    FontconfigFile& operator=(const FontconfigFile&) = delete;

private:
    std::filesystem::path path_;
    // Empty when the variable was unset before, which the destructor must tell from one set to an
    // empty value.
    std::optional<std::string> previous_;
};

const std::string comic_neue_dir = "<dir>/usr/share/fonts/opentype/comic-neue</dir>";
const std::string dejavu_dir = "<dir>/usr/share/fonts/truetype/dejavu</dir>";

std::string file_name(const FontFace& face) { return std::filesystem::path(face.file).filename().string(); }

TEST(FontLookup, OnThisMachineTheRegularComicFaceIsChosen) {
    const auto face = find_game_font();
    ASSERT_TRUE(face);
    if (face->family == "Comic Sans MS") {
        GTEST_SKIP() << "Comic Sans MS itself is installed here: " << face->file;
    }
    EXPECT_EQ(face->family, "Comic Neue");
    EXPECT_EQ(file_name(*face), "ComicNeue-Regular.otf");
}

TEST(FontLookup, TakesComicNeueEvenWhereFontconfigWouldAnswerComicSansMsWithAnotherFace) {
    // Without Debian's alias rules fontconfig's best answer for Comic Sans MS
    // is some DejaVu face; the lookup must see that it is not the family asked for.
    const FontconfigFile config(comic_neue_dir + dejavu_dir);
    const auto face = find_game_font();
    ASSERT_TRUE(face);
    EXPECT_EQ(file_name(*face), "ComicNeue-Regular.otf");
}

TEST(FontLookup, FallsBackToAnySansFaceWithoutAComicOne) {
    const FontconfigFile config(dejavu_dir);
    const auto face = find_game_font();
    ASSERT_TRUE(face);
    // rfind from position 0 can only match at the start: "DejaVu Sans" passes, "Sans DejaVu" would
    // not.
    EXPECT_EQ(face->family.rfind("DejaVu", 0), 0U) << face->family;
}

TEST(FontLookup, FindsNothingWhereNoFontIsInstalled) {
    const FontconfigFile config("");
    EXPECT_FALSE(find_game_font());
}

TEST(FontLookup, StartUpWithoutAnyFontSaysSo) {
    use_dummy_video_driver();
    const FontconfigFile config("");
    try {
        App app;
        FAIL() << "the game started without a font";
    } catch (const StartupError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("no font", 0), 0U) << error.what();
    }
}

} // namespace
