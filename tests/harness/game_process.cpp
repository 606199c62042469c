/*
 * Starts a program as a child process, collects what it prints in a temporary file, and follows it
 * until it ends. The end of a child can be collected only once, so has_ended() and freeze() record
 * it in exited_ and status_, which the other methods rely on. Waiting is done by polling with
 * short sleeps, except in freeze(), which blocks until the child stops or ends.
 */
#include "game_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "patience.hpp"
#include "run_program.hpp"

namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives an empty text, not an error.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Together with the process id this gives each start in this process its own output file name.
std::atomic<int> started{0};

} // namespace

const char* built_game() { return TRULLEVIPP_BINARY; }

GameProcess::GameProcess(const Variables& environment, const std::vector<std::string>& unset)
    : GameProcess(environment, unset, {built_game()}) {}

GameProcess::GameProcess(const Variables& environment, const std::vector<std::string>& unset,
                         const std::vector<std::string>& command)
    : output_(std::filesystem::temp_directory_path() /
              ("trullevipp-output-" + std::to_string(getpid()) + "-" + std::to_string(started++))),
      pid_(fork()) {
    if (pid_ < 0) {
        // Never let a pid of -1 reach kill() or waitpid(): it means every process.
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    // The child never leaves this block: it becomes the new program or calls _exit, which skips
    // the exit handlers and buffered output inherited from the tests.
    if (pid_ == 0) {
        std::vector<char*> arguments = exec_arguments(command);
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // Done after the settings, so a name in both lists ends up unset.
        for (const auto& name : unset) {
            unsetenv(name.c_str());
        }
        // A test run started in the background inherits an ignored SIGINT,
        // and SDL keeps an ignored signal ignored.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        // A blocked signal stays blocked across exec, so the mask is cleared for the new program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int no_input = open("/dev/null", O_RDONLY);
        if (fd < 0 || no_input < 0) {
            _exit(126);
        }
        // Both outputs share one open file and its position, so neither overwrites the other.
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        dup2(no_input, STDIN_FILENO);
        execvp(arguments.front(), arguments.data());
        // Reached only when exec fails; the parent then sees exit status 127, or 126 from above
        // when a file could not be opened.
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    // Once the end has been collected the system may give the pid to another process, so it must
    // not be signalled any more.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(output_);
}

bool GameProcess::wait_until_it_catches(int signal_number) {
    // The SigCgt line is a hexadecimal mask with signal n at bit n - 1: SIGINT, number 2, is 0x2
    // and SIGTERM, number 15, is 0x4000.
    const unsigned long long bit = 1ULL << (signal_number - 1);
    Patience patience("the game to catch signal " + std::to_string(signal_number));
    while (!has_ended()) {
        std::istringstream status(read_file("/proc/" + std::to_string(pid_) + "/status"));
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit) != 0) {
                return true;
            }
        }
        patience.note();
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void GameProcess::send(int signal_number) const { kill(pid_, signal_number); }

void GameProcess::freeze() {
    if (has_ended() || kill(pid_, SIGSTOP) != 0) {
        throw std::runtime_error("the game cannot be held still: it has ended; it printed: " + output());
    }
    // The game is this process's child, so waitpid tells of its stop as of
    // its end: whichever comes, and only when it has come.
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(pid_, &status, WUNTRACED)) < 0 && errno == EINTR) {
    }
    if (waited != pid_) {
        throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    if (WIFSTOPPED(status)) {
        return;
    }
    // This waitpid has used up the child's end, so it must be recorded here or has_ended() would
    // never learn of it.
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    throw std::runtime_error("the game ended (status " + std::to_string(status_) +
                             ") instead of holding still; it printed: " + output());
}

void GameProcess::thaw() const { kill(pid_, SIGCONT); }

// WNOHANG makes waitpid return 0 while the child runs. A frozen child counts as running too, so
// exit_status() would wait until it is thawed.
bool GameProcess::has_ended() {
    int status = 0;
    if (exited_ || waitpid(pid_, &status, WNOHANG) != pid_) {
        return exited_;
    }
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

int GameProcess::exit_status() {
    Patience patience("the game to end");
    while (!has_ended()) {
        patience.note();
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

std::string GameProcess::output() const { return read_file(output_); }
