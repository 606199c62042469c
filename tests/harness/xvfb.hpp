#pragma once

#include <sys/types.h>

#include <string>

// A virtual X server of the process's own, on whatever display number is free
// (Xvfb picks it and writes it to a pipe); stopped when this goes.
class Xvfb {
public:
    // Without shared memory (MIT-SHM), every image a client puts on the
    // screen comes inside its request: the server then shows exactly what the
    // client had drawn when it sent it, not what it drew into a shared image
    // by the time the server read it.
    explicit Xvfb(bool shared_memory = true);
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
