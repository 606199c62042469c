#pragma once

#include <stdexcept>

// Something the game cannot run without is missing; what() says what, in one line.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
