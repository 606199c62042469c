// The Windows release as it leaves the build: a GUI program that needs no DLL
// beyond those of Windows itself, and a zip with the game, every licence and
// a README that Notepad shows as lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "game_launch.hpp"
#include "harness/run_program.hpp"

namespace {

// Import names come in mixed case, such as KERNEL32.dll, while the set they are looked up in is
// all lower case. The lambda takes an unsigned char because std::tolower is undefined for negative
// values, which a plain char may hold.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A failing command is recorded with EXPECT, since gtest's ASSERT macros can't be used in a
// function that returns a value. The caller then goes on with whatever output there was.
std::string output_of(const std::vector<std::string>& command) {
    std::string output;
    EXPECT_EQ(run_program(command, {}, &output), 0) << command.front() << ": " << output;
    return output;
}

TEST(WindowsRelease, IsAGuiProgramThatNeedsNoDllBeyondThoseOfWindows) {
    // Every one of them is part of Windows 10 and 11.
    const std::set<std::string> system_dlls{"advapi32.dll", "comctl32.dll", "dwrite.dll", "gdi32.dll",   "imm32.dll",
                                            "kernel32.dll", "msvcrt.dll",   "ole32.dll",  "oleacc.dll",  "oleaut32.dll",
                                            "setupapi.dll", "shell32.dll",  "user32.dll", "version.dll", "winmm.dll"};
    const std::string headers = output_of({"x86_64-w64-mingw32-objdump", "-p", windows_game().value()});
    std::istringstream lines(headers);
    // Counted so that the test can't pass by finding nothing: with no matching line, the loop
    // below would check no name at all.
    int dlls = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("DLL Name: ");
        if (at != std::string::npos) {
            ++dlls;
            // 10 is the length of "DLL Name: ", so a line ending in "DLL Name: USER32.dll" gives
            // "user32.dll".
            const std::string dll = lower(line.substr(at + 10));
            EXPECT_TRUE(system_dlls.count(dll) == 1) << dll << " is not part of Windows";
        }
    }
    EXPECT_GT(dlls, 0) << "no imports read from:\n" << headers;
    EXPECT_NE(headers.find("(Windows GUI)"), std::string::npos) << "a console program";
    // DllCharacteristics: high-entropy, relocatable (ASLR) and non-executable data.
    EXPECT_NE(headers.find("HIGH_ENTROPY_VA"), std::string::npos);
    EXPECT_NE(headers.find("DYNAMIC_BASE"), std::string::npos);
    EXPECT_NE(headers.find("NX_COMPAT"), std::string::npos);
}

TEST(WindowsRelease, ZipHoldsTheGameItsLicencesAndAPlainTextReadme) {
    const std::string folder = "trullevipp-" TRULLEVIPP_VERSION "-windows-x86_64/";
    // -Z1 prints bare entry names, one a line, so each line can go into the set as it is.
    const std::string listing = output_of({"unzip", "-Z1", TRULLEVIPP_WINDOWS_ZIP});
    std::set<std::string> entries;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        entries.insert(line);
    }
    for (const char* file :
         {"trullevipp.exe", "README.txt", "LICENSE.txt", "licenses/SDL2-LICENSE.txt", "licenses/SDL2-copyright.txt",
          "licenses/SDL2_ttf-LICENSE.txt", "licenses/SDL2_ttf-copyright.txt", "licenses/FreeType-FTL.txt",
          "licenses/FreeType-copyright.txt", "licenses/HarfBuzz-COPYING.txt", "licenses/HarfBuzz-copyright.txt"}) {
        // Whole paths are compared, so a file outside the versioned top folder counts as missing.
        EXPECT_EQ(entries.count(folder + file), 1U) << file << " missing from:\n" << listing;
    }
    EXPECT_EQ(listing.find(".dll"), std::string::npos) << "a DLL is shipped:\n" << listing;

    // -p writes only the file's bytes to the output, without converting line ends, which the count
    // below relies on.
    const std::string readme = output_of({"unzip", "-p", TRULLEVIPP_WINDOWS_ZIP, folder + "README.txt"});
    // Three CRLF lines give 3 and 3; were one to end in a bare \n, it would be 3 against 2.
    EXPECT_EQ(std::count(readme.begin(), readme.end(), '\n'), std::count(readme.begin(), readme.end(), '\r'))
        << "not every line ends in CRLF";
    // The text stops at "20", so the check holds whatever the last two digits of the year.
    EXPECT_NE(readme.find("Portions of this software are copyright (C) 20"), std::string::npos)
        << "the credit FreeType's licence asks for is missing";
    const std::string ftl = output_of({"unzip", "-p", TRULLEVIPP_WINDOWS_ZIP, folder + "licenses/FreeType-FTL.txt"});
    EXPECT_NE(ftl.find("The FreeType Project LICENSE"), std::string::npos);
}

} // namespace
