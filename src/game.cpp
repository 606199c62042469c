#include "game.hpp"

void Game::run_automatic_income() {
    ++auto_click_timer;
    if (auto_click_timer >= frames_per_credit) {
        auto_click_timer = 0;
        points = saturating_add(points, auto_click);
    }
}

void Game::press(const Click& click, std::span<const Upgrade> upgrades, int x, int y) {
    if (click.rect.contains(x, y)) {
        points = saturating_add(points, per_click);
        return;
    }
    // Every button is offered the press, without stopping at a hit; no two
    // buttons overlap, so at most one of them can take it.
    for (const Upgrade& upgrade : upgrades) {
        if (upgrade.rect.contains(x, y) && affords(upgrade)) {
            points -= upgrade.cost;
            per_click = saturating_add(per_click, upgrade.add_per_click);
            auto_click = saturating_add(auto_click, upgrade.add_auto_click);
        }
    }
}
