#pragma once

#include <string>
#include <vector>

#include "harness/game_process.hpp"

// The words of a command line as execv() takes them, ending in a null
// pointer; they point into `words`, which must outlive them.
std::vector<char*> exec_arguments(const std::vector<std::string>& words);

// Runs a program (looked up in PATH) to its end with these variables added to
// the environment; its status, or -1 when it did not end normally. What it
// prints, on either stream, goes to `output` if asked for.
// The first line a program started beside this one writes to `fd` (its
// address, its display), without the newline; "" when it ends first. Waits as
// long as that takes.
std::string read_first_line(int fd);

int run_program(const std::vector<std::string>& arguments, const GameProcess::Variables& environment = {},
                std::string* output = nullptr);
