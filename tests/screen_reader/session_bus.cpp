/*
 * Runs a dbus-daemon in a process group of its own, learns its address through a pipe and puts it
 * in this process's environment, where later children and D-Bus clients look for it. The
 * destructor first restores the variable, then ends the group. set_accessibility_status reaches
 * the bus through that variable, by way of dbus-send.
 */
#include "screen_reader/session_bus.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "harness/run_program.hpp"

SessionBus::SessionBus() {
    int pipe_fds[2];
    // Close-on-exec keeps both ends out of other programs; a stray write end would keep the reader
    // from seeing the end of the pipe.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("SessionBus: no pipe");
    }
    daemon_ = fork();
    if (daemon_ == 0) {
        setpgid(0, 0);
        // A test ended from outside takes its bus along; the accessibility
        // bus and the rest end with the session bus they were started on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int write_fd = dup(pipe_fds[1]); // without close-on-exec
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string print_address = "--print-address=" + std::to_string(write_fd);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", print_address.c_str(),
               static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the closing pipe leaves the address empty.
        _exit(127);
    }
    // The parent gives up its write end before reading, or the read could not end when the daemon
    // dies silently.
    close(pipe_fds[1]);
    if (daemon_ > 0) {
        setpgid(daemon_, daemon_); // also here, so that it holds before either goes on
        address_ = read_first_line(pipe_fds[0]);
    }
    close(pipe_fds[0]);
    // Covers a failed fork as well as a daemon that gave no address. Killing comes before waitpid,
    // which would otherwise block on a daemon still running.
    if (address_.empty()) {
        if (daemon_ > 0) {
            kill(daemon_, SIGKILL);
            waitpid(daemon_, nullptr, 0);
        }
        throw std::runtime_error("dbus-daemon ended without listening (is dbus-daemon installed?)");
    }
    // The flag tells a variable that was unset from one that was set but empty.
    if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        had_address_before_ = true;
        address_before_ = before;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

SessionBus::~SessionBus() {
    if (had_address_before_) {
        setenv("DBUS_SESSION_BUS_ADDRESS", address_before_.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // The bus and the accessibility bus it started, with its own daemon.
    kill(-daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
}

void SessionBus::set_accessibility_status(const std::string& property, bool value) const {
    std::string output;
    // With --print-reply dbus-send waits for the answer, so a refusal shows in its exit status.
    const int status = run_program({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                    "string:" + property, std::string("variant:boolean:") + (value ? "true" : "false")},
                                   {}, &output);
    if (status != 0) {
        throw std::runtime_error("the accessibility bus did not take " + property + ": " + output);
    }
}
