// The built game as a process: how it starts, what it prints and how it ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game started with an environment of the test's choosing; all it prints
// goes to one file.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::pair<std::string, std::string>>& environment,
                         const std::vector<std::string>& unset = {}) {
        output_ = std::filesystem::temp_directory_path() /
                  ("trullevipp-output-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto& [name, value] : environment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            for (const auto& name : unset) {
                unsetenv(name.c_str());
            }
            // A test run started in the background inherits an ignored SIGINT,
            // and SDL keeps an ignored signal ignored.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            const int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            const int no_input = open("/dev/null", O_RDONLY);
            dup2(no_input, STDIN_FILENO);
            execl(TRULLEVIPP_BINARY, "trullevipp", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~GameProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove(output_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // True once the game handles the signal itself, which SDL arranges at start-up.
    bool wait_until_it_catches(int signal_number, std::chrono::milliseconds timeout = 10s) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        const unsigned long long bit = 1ULL << (signal_number - 1);
        while (std::chrono::steady_clock::now() < deadline) {
            std::istringstream status(read_file("/proc/" + std::to_string(pid_) + "/status"));
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit) != 0) {
                    return true;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    void send(int signal_number) const { kill(pid_, signal_number); }

    // The exit status, or -1 for a crash, a signal or a hang.
    int exit_status(std::chrono::milliseconds timeout = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    [[nodiscard]] std::string output() const { return read_file(output_); }

private:
    static inline int counter_ = 0;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::filesystem::path output_;
};

const std::pair<std::string, std::string> dummy_video{"SDL_VIDEODRIVER", "dummy"};

TEST(Startup, WithoutADisplayEndsWithOneLineSayingSo) {
    GameProcess game({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(game.exit_status(), 1);
    const std::string output = game.output();
    EXPECT_EQ(output.rfind("trullevipp: no display", 0), 0U) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST(Startup, WithAnUnreachableDisplayEndsWithOneLineSayingSo) {
    GameProcess game({{"DISPLAY", ":4711"}}, {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(game.exit_status(), 1);
    const std::string output = game.output();
    EXPECT_EQ(output.rfind("trullevipp: no display", 0), 0U) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

TEST(Startup, WithoutAnyFontEndsWithOneLineSayingSo) {
    const auto config = std::filesystem::temp_directory_path() / ("trullevipp-nofonts-" + std::to_string(getpid()));
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    GameProcess game({dummy_video, {"FONTCONFIG_FILE", config.string()}});
    EXPECT_EQ(game.exit_status(), 1);
    const std::string output = game.output();
    EXPECT_EQ(output.rfind("trullevipp: no font", 0), 0U) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    std::filesystem::remove(config);
}

TEST(Startup, EndsQuietlyWithStatusZeroOnTermAndInt) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
        GameProcess game({dummy_video});
        ASSERT_TRUE(game.wait_until_it_catches(signal_number)) << "signal " << signal_number;
        std::this_thread::sleep_for(100ms); // let it run a few frames
        game.send(signal_number);
        EXPECT_EQ(game.exit_status(), 0) << "signal " << signal_number;
        EXPECT_EQ(game.output(), "") << "signal " << signal_number;
    }
}

} // namespace
