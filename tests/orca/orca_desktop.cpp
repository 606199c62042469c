#include "orca/orca_desktop.hpp"

#include <X11/Xatom.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "harness/patience.hpp"
#include "harness/run_program.hpp"

namespace {

using namespace std::chrono_literals;

// How often a wait looks again: Orca writes its log as it goes, and the X
// server's properties change when the window manager acts.
constexpr auto between_looks = 20ms;

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A window property of 32-bit items, such as a window or a pid; empty when
// the window lacks it.
std::optional<unsigned long> cardinal(Display& display, Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(&display, window, XInternAtom(&display, name, False), 0, 1, False, type, &actual, &format,
                           &count, &left, &raw) != Success) {
        return std::nullopt;
    }
    std::optional<unsigned long> value;
    if (raw != nullptr && actual == type && format == 32 && count == 1) {
        // Xlib hands 32-bit items over as longs.
        value = *reinterpret_cast<const unsigned long*>(raw);
    }
    if (raw != nullptr) {
        XFree(raw);
    }
    return value;
}

} // namespace

OrcaDesktop::Folder::Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trullevipp-orca-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder for the desktop");
    }
    path_ = pattern;
}

OrcaDesktop::Folder::~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

OrcaDesktop::OrcaDesktop() : display_(open_display(xvfb_.display())), log_(orca_log()) {
    for (const char* folder : {"home/.config", "home/.local/share", "home/.cache", "runtime", "speech-dispatcher"}) {
        std::filesystem::create_directories(folder_.path() / folder);
    }
    // Only its owner may use the runtime folder, or programs refuse it.
    chmod(runtime().c_str(), 0700);
    // No sound device here: libao's null driver takes the dummy module's sound.
    write_file(home() / ".libao", "default_driver=null\n");
    // What the bus starts on demand (the accessibility bus, its registry)
    // lives on this desktop too, as a desktop session arranges it: else the
    // accessibility bus's socket goes into the test's own home, under a name
    // that only says the display, which another desktop on a display of that
    // number, before or beside this one, takes over.
    std::string variables = "dict:string:string:";
    for (const auto& [name, value] : environment()) {
        // The bus gives its own address to what it starts; dbus-send's
        // dictionaries split at commas, which that address holds.
        if (name != "DBUS_SESSION_BUS_ADDRESS") {
            variables.append(name).append(",").append(value).append(",");
        }
    }
    variables.pop_back();
    std::string output;
    if (run_program({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus.UpdateActivationEnvironment", variables},
                    {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}}, &output) != 0) {
        throw std::runtime_error("the session bus did not take the desktop's environment: " + output);
    }
    start_window_manager();
    start_speech_dispatcher();
}

OrcaDesktop::~OrcaDesktop() = default;

GameProcess::Variables OrcaDesktop::environment() const {
    return {{"DISPLAY", xvfb_.display()},
            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            {"HOME", home().string()},
            {"XDG_CONFIG_HOME", (home() / ".config").string()},
            {"XDG_DATA_HOME", (home() / ".local/share").string()},
            {"XDG_CACHE_HOME", (home() / ".cache").string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"GDK_BACKEND", "x11"},
            {"LANG", "C.UTF-8"},
            {"LC_ALL", "C.UTF-8"}};
}

std::vector<std::string> OrcaDesktop::unset() {
    return {"AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE",    "GTK_MODULES",   "SPEECHD_ADDRESS",  "SDL_VIDEODRIVER",
            "WAYLAND_DISPLAY",    "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"};
}

void OrcaDesktop::start_window_manager() {
    window_manager_ =
        std::make_unique<GameProcess>(environment(), unset(), std::vector<std::string>{"openbox", "--sm-disable"});
    // A window manager that follows the EWMH names itself on the root window.
    Patience patience("openbox to manage the screen");
    while (!cardinal(*display_, DefaultRootWindow(display_.get()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)) {
        if (window_manager_->has_ended()) {
            throw std::runtime_error("openbox ended at start-up; it printed: " + window_manager_->output());
        }
        patience.note();
        std::this_thread::sleep_for(between_looks);
    }
}

void OrcaDesktop::start_speech_dispatcher() {
    const std::filesystem::path config = home() / ".config/speech-dispatcher";
    // Its dummy module says a fixed sound through libao; nothing spawns a
    // second server should Orca look before this one listens.
    write_file(config / "speechd.conf", "AudioOutputMethod \"libao\"\n"
                                        "AddModule \"dummy\" \"sd_dummy\" \"\"\n"
                                        "DefaultModule dummy\n"
                                        "DisableAutoSpawn\n"
                                        "LogLevel 3\n");
    // In the foreground, with no timeout, until this desktop ends it.
    speech_ = std::make_unique<GameProcess>(environment(), unset(),
                                            std::vector<std::string>{"speech-dispatcher", "--run-single", "--timeout",
                                                                     "0", "--config-dir", config.string(), "--log-dir",
                                                                     (folder_.path() / "speech-dispatcher").string()});
    const std::filesystem::path socket = runtime() / "speech-dispatcher/speechd.sock";
    Patience patience("speech-dispatcher to listen on " + socket.string());
    while (!std::filesystem::exists(socket)) {
        if (speech_->has_ended()) {
            throw std::runtime_error("speech-dispatcher ended at start-up; it printed: " + speech_->output());
        }
        patience.note();
        std::this_thread::sleep_for(between_looks);
    }
}

void OrcaDesktop::start_orca() {
    orca_ = std::make_unique<GameProcess>(
        environment(), unset(),
        std::vector<std::string>{"/usr/bin/python3", TRULLEVIPP_ORCA_LAUNCHER, "--debug-file=" + orca_log().string()});
    wait_until_said("Screen reader on.", 0);
}

Window OrcaDesktop::wait_for_focus_on(GameProcess& program) {
    Display& x = *display_;
    Patience patience("openbox to give the focus to a window of process " + std::to_string(program.pid()));
    for (;;) {
        const auto active = cardinal(x, DefaultRootWindow(&x), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (active && *active != None &&
            cardinal(x, *active, "_NET_WM_PID", XA_CARDINAL) == static_cast<unsigned long>(program.pid())) {
            return *active;
        }
        if (program.has_ended()) {
            throw std::runtime_error("the program ended before it had the focus; it printed: " + program.output());
        }
        patience.note();
        std::this_thread::sleep_for(between_looks);
    }
}

const std::vector<OrcaEvent>& OrcaDesktop::events() {
    log_.read();
    return log_.events();
}

std::size_t OrcaDesktop::wait_for(const std::function<bool(const OrcaEvent&)>& wanted, std::size_t from,
                                  const std::string& awaited, GameProcess* program) {
    if (!orca_) {
        throw std::logic_error("Orca has not been started");
    }
    Patience patience(awaited);
    for (;;) {
        const std::vector<OrcaEvent>& seen = events();
        for (std::size_t at = from; at < seen.size(); ++at) {
            if (wanted(seen[at])) {
                return at;
            }
        }
        if (orca_->has_ended()) {
            throw std::runtime_error("Orca ended while the test waited for " + awaited +
                                     "; it printed: " + orca_->output() + "\nit said:" + said_since(0));
        }
        if (program != nullptr && program->has_ended()) {
            throw std::runtime_error("the program ended while the test waited for " + awaited +
                                     "; it printed: " + program->output() + "\nOrca said:" + said_since(from));
        }
        const auto last_said = std::find_if(
            seen.rbegin(), seen.rend(), [](const OrcaEvent& event) { return event.kind == OrcaEvent::Kind::spoken; });
        patience.note(last_said == seen.rend() ? std::string("Orca has said nothing")
                                               : "Orca last said '" + last_said->text + "'");
        std::this_thread::sleep_for(between_looks);
    }
}

std::size_t OrcaDesktop::wait_until_said(const std::string& text, std::size_t from, GameProcess* program) {
    return wait_for(
        [&](const OrcaEvent& event) {
            return event.kind == OrcaEvent::Kind::spoken && event.text.find(text) != std::string::npos;
        },
        from, "Orca to say '" + text + "'", program);
}

std::size_t OrcaDesktop::wait_until_handed(const std::string& key, std::size_t from, GameProcess* program) {
    return wait_for(
        [&](const OrcaEvent& event) { return event.kind == OrcaEvent::Kind::key_released && event.text == key; }, from,
        "Orca to be handed the release of " + key, program);
}

std::string OrcaDesktop::said_since(std::size_t from) {
    std::string said;
    const std::vector<OrcaEvent>& seen = events();
    for (std::size_t at = from; at < seen.size(); ++at) {
        if (seen[at].kind == OrcaEvent::Kind::spoken) {
            said += "\n  " + std::to_string(at) + ": '" + seen[at].text + "'";
        }
    }
    return said;
}
