#pragma once

#include <span>

#include "controls/click.hpp"
#include "controls/upgrade.hpp"
#include "counter.hpp"

// The counters and the rules that change them. Knows nothing of SDL: the frame
// turns events into calls here, so the rules can be driven from a table.
struct Game {
    static constexpr int frames_per_credit = 60;

    // Start of every frame: the automatic income counts frames, not time.
    void run_automatic_income();

    // A press of any mouse button at (x, y). The target takes it first; the
    // upgrade buttons only see a press that missed it.
    void press(const Click& click, std::span<const Upgrade> upgrades, int x, int y);

    // Whether a press on this button would buy it now.
    [[nodiscard]] bool affords(const Upgrade& upgrade) const { return points >= upgrade.cost; }

    // The rest of the frame still runs; the loop ends after it.
    void request_quit() { running = false; }

    int auto_click_timer = 0;
    Counter points = 0;
    Counter per_click = 1;
    Counter auto_click = 0;
    bool running = true;
};
