#pragma once

#include <chrono>
#include <string>

// A wait without a deadline of its own. What it waits for happens, or the
// caller sees that it never can (the game ended, say) and fails at once, or
// CTest's timeout ends the test. A deadline here would fail a healthy game on
// any machine slow enough to miss it. So that a test ended by CTest still
// says why, every ten seconds it notes on stderr what it is waiting for and
// how the last look fell short; the verdict never depends on those notes.
class Patience {
public:
    explicit Patience(std::string awaited);

    // Called once per look that fell short.
    void note(const std::string& last_look = {});

private:
    using Clock = std::chrono::steady_clock;

    std::string awaited_;
    Clock::time_point started_;
    Clock::time_point next_note_;
};
