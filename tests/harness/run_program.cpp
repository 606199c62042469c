/*
 * Runs a command as a child process to its end, or reads one line from a program that runs on
 * beside this one. For a run, the words become an argv before the fork, both output streams of the
 * child go into one temporary file, and the parent reads that file back only once waitpid has
 * returned.
 */
#include "harness/run_program.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::vector<char*> exec_arguments(const std::vector<std::string>& words) {
    // One element more than there are words, so the last stays null: {"cp", "-a"} gives three
    // pointers.
    std::vector<char*> arguments(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), arguments.begin(),
                   [](const std::string& word) { return const_cast<char*>(word.c_str()); });
    return arguments;
}

std::string read_first_line(int fd) {
    std::string text;
    while (text.find('\n') == std::string::npos) {
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of input or a read error before any newline gives "", even when part of a line has
        // come.
        if (got <= 0) {
            return {};
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // Bytes that the last read brought past the newline are dropped, not kept for a later call.
    return text.substr(0, text.find('\n'));
}

int run_program(const std::vector<std::string>& arguments, const GameProcess::Variables& environment,
                std::string* output) {
    // Into a file rather than a pipe: a program may leave a helper running
    // that keeps its output open (Wine's server does), and the end that
    // counts is the program's own.
    std::string file = (std::filesystem::temp_directory_path() / "trullevipp-run-XXXXXX").string();
    const int fd = mkstemp(file.data());
    if (fd < 0) {
        throw std::runtime_error("no temporary file");
    }
    std::vector<char*> argv = exec_arguments(arguments);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fd);
        std::filesystem::remove(file);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        const int no_input = open("/dev/null", O_RDONLY);
        dup2(no_input, STDIN_FILENO);
        // Both streams share one open file and its offset, so neither overwrites the other.
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        execvp(argv.front(), argv.data());
        // Reached only when execvp fails: the caller sees status 127, and _exit skips the exit
        // handlers inherited from the parent.
        _exit(127);
    }
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output != nullptr) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        *output = text.str();
    }
    std::filesystem::remove(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
