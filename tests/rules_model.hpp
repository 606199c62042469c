#pragma once

#include <array>
#include <cstdint>
#include <string>

// The rules of the game written out again, plainly, with none of the game's
// own code: what random play is checked against, frame by frame.
class RulesModel {
public:
    struct Counters {
        int auto_click_timer = 0;
        std::uint64_t points = 0;
        std::uint64_t per_click = 1;
        std::uint64_t auto_click = 0;
        bool running = true;

        friend bool operator==(const Counters&, const Counters&) = default;
    };

    // What happened over a run, so a test can tell that play reached every rule.
    struct Tally {
        std::array<int, 7> bought{};
        std::array<int, 7> too_dear{};
        int earned = 0;
        int missed = 0;
        int earned_after_quit = 0; // in the frame of the quit request
    };

    // Start of every frame.
    void new_frame();
    // A press of any mouse button.
    void press(int x, int y);
    void quit();

    [[nodiscard]] const Counters& counters() const { return counters_; }
    [[nodiscard]] const Tally& tally() const { return tally_; }

private:
    Counters counters_;
    Tally tally_;
    bool quit_this_frame_ = false;
};

std::string describe(const RulesModel::Counters& counters);
