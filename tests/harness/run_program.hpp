#pragma once

#include <string>
#include <vector>

#include "harness/game_process.hpp"

// Runs a program (looked up in PATH) to its end with these variables added to
// the environment; its status, or -1 when it did not end normally. What it
// prints, on either stream, goes to `output` if asked for.
int run_program(const std::vector<std::string>& arguments, const GameProcess::Variables& environment = {},
                std::string* output = nullptr);
