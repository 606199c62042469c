#include "screen_reader_view.hpp"

#include "app.hpp"
#include "status_panel.hpp"

ReadableWindow readable_window(const App& app) {
    ReadableWindow items;
    const auto lines = status_lines(app.game);
    std::size_t next = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        items[next++] = {ReadableItem::Role::label, lines[line], status_line_area(line), true};
    }
    items[next++] = {ReadableItem::Role::button, click_target_name, app.click.rect, true};
    for (const Upgrade& upgrade : app.upgrades) {
        const auto shows = upgrade.lines();
        items[next++] = {ReadableItem::Role::button, shows[0] + ", " + shows[1] + ", " + shows[2], upgrade.rect,
                         app.game.affords(upgrade)};
    }
    return items;
}
