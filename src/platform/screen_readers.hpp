#pragma once

#include <chrono>
#include <memory>

class App;

// The window offered to the system's screen readers: what it shows as texts
// and buttons, presses through them, a keyboard focus round the buttons while
// a screen reader runs, and news of a purchase and the points. Everything runs
// on the game's thread and prints nothing. What a frame costs where no screen
// reader runs is each platform's to say (screen_readers_*.cpp).
class ScreenReaders {
public:
    explicit ScreenReaders(const App& app);
    ~ScreenReaders();
    ScreenReaders(const ScreenReaders&) = delete;
    ScreenReaders& operator=(const ScreenReaders&) = delete;

    // Before a frame: answers what the screen readers asked since the last
    // one. A press they asked for goes into SDL's queue, for this frame's
    // event step.
    void serve();

    // After a frame has been presented: the window as it shows now, and the
    // news that is due at `now`.
    void after_frame(std::chrono::steady_clock::time_point now);

private:
    struct Bridge;
    std::unique_ptr<Bridge> bridge_;
};
