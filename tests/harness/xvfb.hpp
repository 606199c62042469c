#pragma once

#include <sys/types.h>

#include <string>

// A virtual X server of the process's own, on whatever display number is free
// (Xvfb picks it and writes it to a pipe); stopped when this goes.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Such as ":3", for DISPLAY.
    [[nodiscard]] const std::string& display() const { return display_; }
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    void stop();

    pid_t pid_ = -1;
    std::string display_;
};
