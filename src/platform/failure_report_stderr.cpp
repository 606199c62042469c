// A desktop where the game is started from a terminal or a launcher that
// keeps its output: the reason goes to stderr.
#include "platform/failure_report.hpp"

#include <iostream>

void report_failure(const char* reason) { std::cerr << "trullevipp: " << reason << '\n'; }
