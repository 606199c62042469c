/*
 * Starts a script that runs the X server, learns the display name and the server's pid from the
 * first line it prints, and ends it by closing the pipe to its standard input. The destructor and
 * a failed constructor both go through stop(), which leaves no script unreaped.
 */
#include "xvfb.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "harness/run_program.hpp"

using namespace std::chrono_literals;

Xvfb::Xvfb(bool shared_memory) {
    int to_script[2];
    int from_script[2];
    // Close-on-exec keeps the write end out of the script and of programs started later; a copy
    // there would hold the pipe open after hold_ is closed.
    if (pipe2(to_script, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("Xvfb: pipe: ") + std::strerror(errno));
    }
    if (pipe2(from_script, O_CLOEXEC) != 0) {
        close(to_script[0]);
        close(to_script[1]);
        throw std::runtime_error(std::string("Xvfb: pipe: ") + std::strerror(errno));
    }
    script_ = fork();
    if (script_ == 0) {
        dup2(to_script[0], STDIN_FILENO);
        dup2(from_script[1], STDOUT_FILENO);
        // stderr stays this process's: Xvfb's words, should it not come up.
        sigset_t none;
        // A signal mask survives exec, so signals blocked here would stay blocked in the script.
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const char* script = TRULLEVIPP_ON_XVFB;
        if (shared_memory) {
            execl(script, script, static_cast<char*>(nullptr));
        } else {
            execl(script, script, "--no-shared-memory", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(to_script[0]);
    // With this copy open, the read below would never see the end of input if the script died.
    close(from_script[1]);
    hold_ = to_script[1];
    const std::string line = script_ > 0 ? read_first_line(from_script[0]) : std::string{};
    close(from_script[0]);
    std::istringstream words(line);
    // Expects a line such as ":3 4711". A failed fork leaves it empty and fails here too.
    if (!(words >> display_ >> pid_) || pid_ <= 0) {
        pid_ = -1; // a failed read may leave 0, and kill(0) is our own group
        stop();
        throw std::runtime_error("Xvfb did not come up: " TRULLEVIPP_ON_XVFB " says why above");
    }
}

Xvfb::~Xvfb() { stop(); }

void Xvfb::stop() {
    if (hold_ >= 0) {
        close(hold_); // the script ends the server and itself
        hold_ = -1;
    }
    if (script_ <= 0) {
        return;
    }
    // 300 tries 10 ms apart give the script about three seconds before both processes are killed.
    for (int tries = 0; tries < 300; ++tries) {
        if (waitpid(script_, nullptr, WNOHANG) == script_) {
            script_ = -1;
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
    }
    kill(script_, SIGKILL);
    waitpid(script_, nullptr, 0);
    script_ = -1;
}
