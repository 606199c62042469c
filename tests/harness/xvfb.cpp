#include "xvfb.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "patience.hpp"

namespace {

using namespace std::chrono_literals;

// The display number Xvfb writes once it accepts connections, or "" when it
// ends first: its end closes the pipe. However long it takes to start.
std::string read_display_number(int fd) {
    std::string text;
    Patience patience("Xvfb to accept connections");
    while (text.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 1000) == 0) {
            patience.note();
            continue;
        }
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return {};
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text.substr(0, text.find('\n'));
}

} // namespace

Xvfb::Xvfb(bool shared_memory) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("Xvfb: no pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
        const int write_fd = dup(pipe_fds[1]); // without close-on-exec
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd_text = std::to_string(write_fd);
        execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               shared_memory ? "+extension" : "-extension", "MIT-SHM", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_fds[1]);
    const std::string number = pid_ > 0 ? read_display_number(pipe_fds[0]) : std::string{};
    close(pipe_fds[0]);
    if (number.empty()) {
        stop();
        throw std::runtime_error("Xvfb ended without accepting connections (is it installed?)");
    }
    display_ = ":" + number;
}

Xvfb::~Xvfb() { stop(); }

void Xvfb::stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    for (int tries = 0; tries < 300; ++tries) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
