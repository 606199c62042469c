#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "harness/game_process.hpp"
#include "sdl_handles.hpp"

struct ScreenRect {
    int x;
    int y;
    int width;
    int height;
};

// A client's top-level window as sway's tree describes it.
struct SwayView {
    std::string type;  // "con" when tiled, "floating_con" when floating
    std::string shell; // "xdg_shell" for a native Wayland client
    std::string title;
    std::string app_id;
    ScreenRect content; // the client's own area on the output, without sway's borders
};

// sway on its headless back-end, with no X server (Xwayland off) and one
// output of 1024 × 768: a Wayland desktop of its own for one test. sway
// refuses to run as root, so under root it runs as the unprivileged user that
// TRULLEVIPP_TEST_USER names (trullevipp-test by default). Its runtime folder
// belongs to that user with mode 0700, as a login would make it; clients of
// this process reach its socket all the same, root passing any permission.
class Sway {
public:
    static constexpr int output_width = 1024;
    static constexpr int output_height = 768;

    // Waits until sway is up, however long that takes; throws, with sway's
    // log, when it ends first.
    Sway();
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // What a client needs in its environment to find this compositor.
    [[nodiscard]] GameProcess::Variables client_environment() const;
    // The compositor's socket, a full path.
    [[nodiscard]] std::string socket() const;

    // Runs a sway command ("[title=...] kill") and returns swaymsg's answer;
    // throws when swaymsg fails.
    std::string command(const std::string& text) const;

    // The top-level window of the process with this pid, if it has one yet.
    [[nodiscard]] bool find_view(pid_t pid, SwayView& view) const;

    // What the output shows in that rectangle, read back through grim.
    [[nodiscard]] SurfacePtr screenshot(const ScreenRect& rect) const;

    [[nodiscard]] std::string log() const;

    // Whom sway runs as, when not as this process's own user.
    struct User {
        uid_t uid;
        gid_t gid;
    };

private:
    void start(const std::optional<User>& user);
    void stop() noexcept;
    [[nodiscard]] std::string run(const std::string& shell_command) const;

    std::filesystem::path folder_;  // config and log, readable by sway's user
    std::filesystem::path runtime_; // XDG_RUNTIME_DIR, sway's own
    std::string display_;           // the socket's name in runtime_
    std::string ipc_socket_;
    pid_t pid_ = -1;
};
