/*
 * Fills the fixed array through one running index, so an item keeps its position whatever the
 * counters are and two results can be compared item by item.
 */
#include "screen_reader_view.hpp"

#include "app.hpp"
#include "status_panel.hpp"

ReadableWindow readable_window(const App& app) { return readable_window(app.game, app.click, app.upgrades); }

ReadableWindow readable_window(const Game& game, const Click& click, std::span<const Upgrade, 7> upgrades) {
    ReadableWindow items;
    const auto lines = status_lines(game);
    std::size_t next = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        items[next++] = {ReadableItem::Role::label, lines[line], status_line_area(line), true};
    }
    // next is 3 here; this item and the seven upgrades bring it to 11, the array's size.
    items[next++] = {ReadableItem::Role::button, click_target_name, click.rect, true};
    for (const Upgrade& upgrade : upgrades) {
        const auto shows = upgrade.lines();
        items[next++] = {ReadableItem::Role::button, shows[0] + ", " + shows[1] + ", " + shows[2], upgrade.rect,
                         game.affords(upgrade)};
    }
    return items;
}
