// The font lookup by path that ports without fontconfig use. It is built and
// tried here too: the list holds this system's paths as well.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "font_lookup.hpp"
#include "system/font_paths.hpp"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, gone with the test.
class TempFolder {
public:
    // Only works inside a running test, since current_test_info() is null elsewhere. The process
    // id keeps test processes that run at the same time apart, and the test's name keeps tests
    // apart; two folders in one test would share a path, so only one may be alive at a time.
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("trullevipp-font-paths-" + std::to_string(getpid()) + "-" + test->name());
        // A run that was cut short may have left a folder of the same name, whose files would
        // count as installed fonts.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const fs::path& path() const { return path_; }

    // Paths such as "C:/Windows/Fonts/comic.ttf" or "/Library/Fonts/Arial.ttf"
    // land inside the folder.
    [[nodiscard]] fs::path inside(const std::string& file) const { return path_ / fs::path(file).relative_path(); }

    void make_file(const std::string& file) const {
        // Joining an absolute path would replace the folder's path altogether, so inside() drops
        // the root first: "/Library/Fonts/Arial.ttf" becomes "Library/Fonts/Arial.ttf" below the
        // folder. On Linux "C:" is an ordinary folder name.
        const fs::path where = inside(file);
        // An ofstream creates the file but not the folders above it.
        fs::create_directories(where.parent_path());
        std::ofstream(where) << "not really a font";
    }

private:
    fs::path path_;
};

// Changes only the paths, in its own copy; families and order stay, so the preference under test
// is the list's own.
std::vector<FontFace> moved_into(const TempFolder& folder, std::vector<FontFace> faces) {
    for (FontFace& face : faces) {
        face.file = folder.inside(face.file).string();
    }
    return faces;
}

// Turns a missing face into a word that the case tables can expect like a family.
std::string found(const std::optional<FontFace>& face) { return face ? face->family : "nothing"; }

TEST(FirstExisting, TakesTheFirstCandidateThatIsAFile) {
    struct Case {
        std::string name;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::vector<std::string> links; // each to the same name with ".target" added
        std::string expected;
    };
    // Where a.ttf is a folder and c.ttf a file, the answer is C: a check for mere existence would
    // have stopped at A.
    const std::vector<Case> cases{
        {"none is there", {}, {}, {}, "nothing"},
        {"only the last", {"c.ttf"}, {}, {}, "C"},
        {"the first of several", {"a.ttf", "c.ttf"}, {}, {}, "A"},
        {"order of the list, not of the disk", {"b.ttf", "c.ttf"}, {}, {}, "B"},
        {"a folder of that name is no font", {"c.ttf"}, {"a.ttf"}, {}, "C"},
        {"a link to a file counts", {"a.ttf.target", "c.ttf"}, {}, {"a.ttf"}, "A"},
        {"a dangling link does not", {"c.ttf"}, {}, {"a.ttf"}, "C"},
    };
    for (const Case& test : cases) {
        // Built anew for each case and removed at the end of the pass, so no case sees another's
        // files.
        const TempFolder folder;
        for (const auto& file : test.files) {
            folder.make_file(file);
        }
        for (const auto& name : test.folders) {
            fs::create_directories(folder.inside(name));
        }
        for (const auto& name : test.links) {
            // A link can be made without its target. With "a.ttf.target" among the files, a.ttf
            // leads to a file; without it, the link dangles and the search goes on to c.ttf.
            fs::create_symlink(folder.inside(name + ".target"), folder.inside(name));
        }
        const auto candidates = moved_into(folder, {{"a.ttf", "A"}, {"b.ttf", "B"}, {"c.ttf", "C"}});
        EXPECT_EQ(found(first_existing(candidates)), test.expected) << test.name;
    }
}

TEST(UsualFontFiles, PrefersTheComicFaceOnEachSystem) {
    struct Case {
        std::string name;
        std::vector<std::string> files;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Windows with Comic Sans MS", {"C:/Windows/Fonts/arial.ttf", "C:/Windows/Fonts/comic.ttf"}, "Comic Sans MS"},
        {"Windows without it", {"C:/Windows/Fonts/arial.ttf", "C:/Windows/Fonts/segoeui.ttf"}, "Arial"},
        {"Windows with neither", {"C:/Windows/Fonts/segoeui.ttf"}, "Segoe UI"},
        {"macOS since 10.15",
         {"/System/Library/Fonts/Supplemental/Arial.ttf", "/System/Library/Fonts/Supplemental/Comic Sans MS.ttf"},
         "Comic Sans MS"},
        {"older macOS", {"/Library/Fonts/Arial.ttf", "/Library/Fonts/Comic Sans MS.ttf"}, "Comic Sans MS"},
        {"macOS without it", {"/System/Library/Fonts/Supplemental/Arial.ttf"}, "Arial"},
        {"Debian with Comic Neue",
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"},
         "Comic Neue"},
        {"Debian with DejaVu only", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, "DejaVu Sans"},
        {"no font at all", {}, "nothing"},
    };
    for (const Case& test : cases) {
        const TempFolder folder;
        for (const auto& file : test.files) {
            folder.make_file(file);
        }
        // The whole list is moved, so fonts really installed on this machine cannot answer, and
        // the paths of several systems can be tried on one.
        EXPECT_EQ(found(first_existing(moved_into(folder, usual_font_files()))), test.expected) << test.name;
    }
}

TEST(FontLookupByPath, FindsTheComicFaceOnThisMachine) {
    const auto face = find_game_font();
    ASSERT_TRUE(face);
    if (face->family == "Comic Sans MS") {
        GTEST_SKIP() << "Comic Sans MS itself is installed here: " << face->file;
    }
    EXPECT_EQ(face->family, "Comic Neue");
    EXPECT_TRUE(fs::is_regular_file(face->file)) << face->file;
}

} // namespace
