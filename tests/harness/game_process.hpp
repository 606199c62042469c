#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The Linux game built beside the tests.
const char* built_game();

// The built game started as a process, with an environment of the caller's
// choosing; all it prints goes to one file. Killed if still running at the end.
class GameProcess {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    explicit GameProcess(const Variables& environment, const std::vector<std::string>& unset = {});
    // Another program that runs the game, such as Wine with the Windows build;
    // the first word is looked up in PATH.
    GameProcess(const Variables& environment, const std::vector<std::string>& unset,
                const std::vector<std::string>& command);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // True once the game handles the signal itself, which SDL arranges at
    // start-up; false if it ends first. Waits as long as that takes.
    [[nodiscard]] bool wait_until_it_catches(int signal_number);

    void send(int signal_number) const;

    // Stops the game where it is (SIGSTOP) and returns once it has stopped;
    // whatever reaches it meanwhile waits in its queues until thaw(). Throws
    // when the game has ended, or ends instead of stopping.
    void freeze();
    void thaw() const;

    // True once the game has ended; never waits.
    [[nodiscard]] bool has_ended();

    // Waits for the game to end, as long as that takes: its exit status, or
    // -1 for a crash or a signal.
    int exit_status();

    [[nodiscard]] std::string output() const;
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    std::filesystem::path output_; // made before the child, which writes to it
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
};
