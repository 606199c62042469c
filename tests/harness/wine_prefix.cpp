#include "harness/wine_prefix.hpp"

#include "harness/run_program.hpp"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <system_error>

const char* const comic_neue_file = TRULLEVIPP_COMIC_NEUE;

namespace {

std::filesystem::path make_folder() {
    std::string name = (std::filesystem::temp_directory_path() / "trullevipp-wine-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("no temporary folder for a Wine prefix");
    }
    return name;
}

// LOGFONTW as the registry keeps it: five 32-bit fields, eight bytes, and the
// face name in 32 UTF-16 units, written as hex for `reg add`.
std::string logfont_hex(const std::string& family) {
    std::ostringstream hex;
    hex << std::hex << std::setfill('0');
    const auto put32 = [&](long value) {
        const auto bits = static_cast<unsigned long>(value) & 0xFFFFFFFFUL;
        for (int shift = 0; shift < 32; shift += 8) {
            hex << std::setw(2) << ((bits >> shift) & 0xFFUL);
        }
    };
    put32(-12); // height, in the usual points of a dialog
    put32(0);
    put32(0);
    put32(0);
    put32(400); // regular weight
    for (const int byte : {0, 0, 0, 1 /* default character set */, 0, 0, 0, 0}) {
        hex << std::setw(2) << byte;
    }
    for (std::size_t i = 0; i < 32; ++i) {
        // The game's fallback families are plain ASCII names.
        const unsigned char unit = i < family.size() ? static_cast<unsigned char>(family[i]) : 0;
        hex << std::setw(2) << static_cast<int>(unit) << "00";
    }
    return hex.str();
}

} // namespace

WinePrefix::WinePrefix() : folder_(make_folder()) {
    // fontconfig with no folders to read: Wine finds no Linux font, as a
    // Windows machine would not.
    std::ofstream(folder_ / "no-fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    std::string output;
    if (const char* saved = std::getenv("TRULLEVIPP_WINE_TEMPLATE"); saved != nullptr && *saved != '\0') {
        // cp keeps the drive links as they are and shares blocks where the
        // file system can: the prefix holds over 600 MB of Windows libraries.
        const std::string from = (std::filesystem::path(saved) / ".").string();
        if (run_program({"cp", "-a", from, folder_.string()}, {}, &output) != 0) {
            throw std::runtime_error("no copy of the Wine prefix " + std::string(saved) + ": " + output);
        }
        return;
    }
    if (run_program({"wineboot", "--init"}, environment(), &output) != 0) {
        throw std::runtime_error("wineboot failed: " + output);
    }
}

WinePrefix::~WinePrefix() {
    run_program({"wineserver", "--kill"}, environment(), nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

GameProcess::Variables WinePrefix::environment() const {
    return {
        {"WINEPREFIX", folder_.string()},
        {"WINEDEBUG", "-all"},
        // No offer to install Mono or Gecko, which nothing here uses.
        {"WINEDLLOVERRIDES", "mscoree,mshtml="},
        {"FONTCONFIG_FILE", (folder_ / "no-fonts.conf").string()},
    };
}

int WinePrefix::run(const std::vector<std::string>& arguments, std::string* output,
                    const GameProcess::Variables& extra) const {
    std::vector<std::string> command{"wine"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    GameProcess::Variables variables = environment();
    variables.insert(variables.end(), extra.begin(), extra.end());
    return run_program(command, variables, output);
}

void WinePrefix::wait_until_idle() const { run_program({"wineserver", "--wait"}, environment(), nullptr); }

void WinePrefix::save_as(const std::filesystem::path& folder) const {
    // Wine writes the registry to its files when its server ends.
    wait_until_idle();
    std::filesystem::remove_all(folder);
    std::string output;
    if (run_program({"cp", "-a", folder_.string(), folder.string()}, {}, &output) != 0) {
        throw std::runtime_error("no copy of the Wine prefix into " + folder.string() + ": " + output);
    }
}

void WinePrefix::install_font(const std::filesystem::path& file, const std::string& entry, std::string name) const {
    if (name.empty()) {
        name = file.filename().string();
    }
    std::filesystem::copy_file(file, drive_c() / "windows" / "Fonts" / name,
                               std::filesystem::copy_options::overwrite_existing);
    std::string output;
    if (run({"reg", "add", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts)", "/v", entry, "/t", "REG_SZ",
             "/d", name, "/f"},
            &output) != 0) {
        throw std::runtime_error("reg add failed: " + output);
    }
}

void WinePrefix::set_message_font(const std::string& family) const {
    std::string output;
    if (run({"reg", "add", R"(HKCU\Control Panel\Desktop\WindowMetrics)", "/v", "MessageFont", "/t", "REG_BINARY", "/d",
             logfont_hex(family), "/f"},
            &output) != 0) {
        throw std::runtime_error("reg add failed: " + output);
    }
}
