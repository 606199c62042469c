/*
 * Runs a headless sway for the tests, in a temporary folder that holds its config, log and runtime
 * directory. The constructor returns only when sway answers with the expected output size, and
 * from then on the sockets found during start-up serve every request. Commands, window lookups and
 * screenshots are shell command lines that go through run(), which throws when one fails.
 * Destruction ends the process first and then removes the folder.
 */
#include "sway.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "harness/patience.hpp"

namespace {

using namespace std::chrono_literals;

// Empty when the tests don't run as root; sway then simply runs as the current user.
std::optional<Sway::User> unprivileged_user() {
    if (geteuid() != 0) {
        return std::nullopt;
    }
    const char* name = std::getenv("TRULLEVIPP_TEST_USER");
    if (name == nullptr || *name == '\0') {
        name = "trullevipp-test";
    }
    const passwd* entry = getpwnam(name);
    if (entry == nullptr) {
        throw std::runtime_error(std::string("sway refuses to run as root, and there is no user '") + name +
                                 "' to run it as; scripts/test-user.sh makes one");
    }
    // The ids are copied out at once because getpwnam's entry lies in storage that a later call
    // may overwrite.
    return Sway::User{entry->pw_uid, entry->pw_gid};
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// For /bin/sh: the text in single quotes, its own single quotes closed and reopened.
std::string shell_quoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        // A single quote can't be escaped inside single quotes, so it's turns into 'it'\''s'.
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// No bar, no Xwayland, no wallpaper: the output shows the windows and sway's
// own borders only.
constexpr const char* config = R"(xwayland disable
output HEADLESS-1 resolution 1024x768 position 0 0 scale 1
)";

} // namespace

Sway::Sway() {
    // Looked up before the folder is made, so a missing user leaves nothing behind.
    const std::optional<User> user = unprivileged_user();
    std::string folder_template = (std::filesystem::temp_directory_path() / "trullevipp-sway-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string itself with the name it chose.
    if (mkdtemp(folder_template.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    folder_ = folder_template;
    try {
        start(user);
    } catch (...) {
        // A constructor that throws never gets its destructor called, so the process and folder
        // are cleared away here.
        stop();
        throw;
    }
}

void Sway::start(const std::optional<User>& user) {
    runtime_ = folder_ / "runtime";
    // mkdtemp makes the folder for its owner alone; the other user must be able to pass through it
    // to the config and the runtime folder.
    std::filesystem::permissions(folder_, std::filesystem::perms(0755));
    std::filesystem::create_directory(runtime_);
    // XDG_RUNTIME_DIR is meant to belong to its user and be closed to others, hence 0700 here and
    // the change of owner below.
    std::filesystem::permissions(runtime_, std::filesystem::perms(0700));
    if (user && chown(runtime_.c_str(), user->uid, user->gid) != 0) {
        throw std::runtime_error(std::string("chown of sway's runtime folder: ") + std::strerror(errno));
    }
    const std::filesystem::path config_file = folder_ / "config";
    std::ofstream(config_file) << config;
    std::filesystem::permissions(config_file, std::filesystem::perms(0644));

    // Everything the child needs is made before it exists.
    const char* path = std::getenv("PATH");
    // This is sway's whole environment. Nothing else is inherited, so a DISPLAY or WAYLAND_DISPLAY
    // of the surrounding session can't reach it.
    std::vector<std::string> variables{"PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
                                       "HOME=" + runtime_.string(),
                                       "XDG_RUNTIME_DIR=" + runtime_.string(),
                                       "WLR_BACKENDS=headless",
                                       "WLR_LIBINPUT_NO_DEVICES=1",
                                       "WLR_RENDERER=pixman",
                                       "LC_ALL=C.UTF-8"};
    // These pointers lead into the strings of variables, which must stay unchanged until the exec.
    std::vector<char*> environment;
    std::transform(variables.begin(), variables.end(), std::back_inserter(environment),
                   [](std::string& variable) { return variable.data(); });
    environment.push_back(nullptr);
    std::string program = "sway";
    std::string config_option = "--config";
    std::string config_path = config_file.string();
    std::vector<char*> arguments{program.data(), config_option.data(), config_path.data(), nullptr};
    // Opened before the fork, so the child writes through an inherited descriptor and its user
    // needs no right to create files in the folder. O_CLOEXEC closes the original at exec, while
    // the dup2 copies stay open.
    const int log_file = open((folder_ / "sway.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int no_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log_file < 0 || no_input < 0) {
        throw std::runtime_error(std::string("cannot open sway's log: ") + std::strerror(errno));
    }

    pid_ = fork();
    if (pid_ < 0) {
        close(log_file);
        close(no_input);
        // Never let a pid of -1 reach kill() or waitpid(): it means every process.
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        dup2(log_file, STDOUT_FILENO);
        dup2(log_file, STDERR_FILENO);
        dup2(no_input, STDIN_FILENO);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (user && (setgroups(0, nullptr) != 0 || setgid(user->gid) != 0 || setuid(user->uid) != 0)) {
            _exit(126);
        }
        // Ignored signals and the signal mask survive an exec. Both are reset so that the SIGTERM
        // from stop() takes effect.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvpe(arguments[0], arguments.data(), environment.data());
        // Reached only when the exec failed. _exit leaves the stdio buffers copied from the parent
        // unflushed. The parent reports the raw wait status, so 127 appears as 127 * 256 = 32512.
        _exit(127);
    }
    close(log_file);
    close(no_input);

    // Up once both sockets are there and the output answers with its size,
    // however long that takes.
    Patience patience("sway to come up");
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The process has been reaped and its number may be reused, so stop() must not signal
            // it.
            pid_ = -1;
            throw std::runtime_error("sway ended at start-up (status " + std::to_string(status) + "): " + log());
        }
        for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
            const std::string name = entry.path().filename().string();
            // The dot test passes over the lock file beside the socket: wayland-1 is taken,
            // wayland-1.lock isn't.
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) {
                display_ = name;
            } else if (name.rfind("sway-ipc.", 0) == 0) {
                ipc_socket_ = entry.path().string();
            }
        }
        if (!display_.empty() && !ipc_socket_.empty()) {
            try {
                // With -e, jq exits with a failure status when the comparison is false, so run()
                // throws and the loop tries again.
                if (run("swaymsg -s " + shell_quoted(ipc_socket_) + " -r -t get_outputs | jq -e " +
                        shell_quoted(".[0].rect == {\"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768}")) ==
                    "true\n") {
                    return;
                }
            } catch (const std::runtime_error&) {
                // Not ready to answer yet.
            }
        }
        patience.note();
        std::this_thread::sleep_for(20ms);
    }
}

Sway::~Sway() { stop(); }

// Also serves a start that failed halfway: with no child, pid_ isn't positive and only the folder
// is removed. Waiting for sway's end keeps it from using the folder while that is deleted.
void Sway::stop() noexcept {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    pid_ = -1;
}

// WAYLAND_DISPLAY holds just the socket's name, which clients look up inside XDG_RUNTIME_DIR, so
// both are needed together.
GameProcess::Variables Sway::client_environment() const {
    return {{"XDG_RUNTIME_DIR", runtime_.string()}, {"WAYLAND_DISPLAY", display_}};
}

std::string Sway::socket() const { return (runtime_ / display_).string(); }

std::string Sway::log() const { return read_file(folder_ / "sway.log"); }

// The text is read by /bin/sh, so callers quote their own arguments. In a pipeline the variables
// reach only the first command, and the status checked is that of the last. Error output isn't
// captured unless the command redirects it.
std::string Sway::run(const std::string& shell_command) const {
    const std::string with_environment = "env XDG_RUNTIME_DIR=" + shell_quoted(runtime_.string()) +
                                         " WAYLAND_DISPLAY=" + shell_quoted(display_) + " " + shell_command;
    FILE* pipe = popen(with_environment.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + shell_command);
    }
    std::string output;
    char buffer[4096];
    // Appending by count keeps zero bytes, which the pictures from grim contain.
    for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    const int status = pclose(pipe);
    if (status != 0) {
        throw std::runtime_error(shell_command + " failed (status " + std::to_string(status) + "): " + output);
    }
    return output;
}

// The -- stops swaymsg from reading text that begins with a dash as an option, and 2>&1 brings its
// complaint into the exception.
std::string Sway::command(const std::string& text) const {
    return run("swaymsg -s " + shell_quoted(ipc_socket_) + " -- " + shell_quoted(text) + " 2>&1");
}

// Returns false and leaves view untouched when the process has no window. When several match, the
// first one printed is used.
bool Sway::find_view(pid_t pid, SwayView& view) const {
    // window_rect is relative to rect, so the sums give the content's place on the output: a
    // container at x 100 with a 2 pixel border gives 102.
    const std::string filter =
        ".. | objects | select(.pid? == " + std::to_string(pid) +
        " and (.type == \"con\" or .type == \"floating_con\")) | [.type, .shell, .app_id,"
        " .rect.x + .window_rect.x, .rect.y + .window_rect.y, .window_rect.width, .window_rect.height, .name]"
        " | map(tostring) | join(\"\\t\")";
    const std::string line =
        run("swaymsg -s " + shell_quoted(ipc_socket_) + " -r -t get_tree | jq -r " + shell_quoted(filter));
    if (line.empty()) {
        return false;
    }
    std::istringstream fields(line.substr(0, line.find('\n')));
    std::vector<std::string> parts;
    for (std::string part; std::getline(fields, part, '\t');) {
        parts.push_back(part);
    }
    if (parts.size() != 8) {
        throw std::runtime_error("unexpected view in sway's tree: " + line);
    }
    // The filter prints the name last, while view takes it third, hence parts[7] before parts[2].
    view = {parts[0],
            parts[1],
            parts[7],
            parts[2],
            {std::stoi(parts[3]), std::stoi(parts[4]), std::stoi(parts[5]), std::stoi(parts[6])}};
    return true;
}

SurfacePtr Sway::screenshot(const ScreenRect& rect) const {
    const std::string geometry = std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
                                 std::to_string(rect.width) + "x" + std::to_string(rect.height);
    // A binary PPM: "P6", width, height, 255, one byte of white space, then RGB rows.
    const std::string image = run("grim -t ppm -g " + shell_quoted(geometry) + " -");
    std::istringstream header(image);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    header >> magic >> width >> height >> maximum;
    // tellg() stands just after the 255, and the 1 skips the single white space. With "P6", "64
    // 64" and "255" on lines of their own that is 12 + 1 = 13. Skipping more could swallow pixel
    // bytes that look like white space.
    const auto pixels = static_cast<std::size_t>(header.tellg()) + 1;
    const auto row_bytes = static_cast<std::size_t>(width) * 3;
    if (magic != "P6" || maximum != 255 || width != rect.width || height != rect.height ||
        image.size() != pixels + row_bytes * static_cast<std::size_t>(height)) {
        throw std::runtime_error("grim gave no " + geometry + " picture");
    }
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24)};
    if (!surface) {
        throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
    }
    for (int y = 0; y < height; ++y) {
        // Copied row by row because the surface may pad its rows while the PPM doesn't: three
        // pixels are 9 bytes there, but a pitch of 12 is possible here.
        std::memcpy(static_cast<char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    image.data() + pixels + row_bytes * static_cast<std::size_t>(y), row_bytes);
    }
    return surface;
}
