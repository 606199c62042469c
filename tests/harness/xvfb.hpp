#pragma once

#include <sys/types.h>

#include <string>

// A virtual X server of the process's own, on whatever display number is free,
// started by scripts/lib/on-xvfb.sh; stopped when this goes, or when the process
// ends however it ends, since the script holds the server only while the pipe
// from here is open.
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
    // Xvfb's own process, for its processor time.
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    void stop();

    pid_t script_ = -1;
    int hold_ = -1; // the script's standard input
    pid_t pid_ = -1;
    std::string display_;
};
