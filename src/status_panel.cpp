#include "status_panel.hpp"

#include "drawing.hpp"

std::array<std::string, 3> status_lines(const Game& game) {
    return {with_number("poäng: ", game.points), with_number("per klick: ", game.per_click),
            with_number("auto klick: ", game.auto_click)};
}

void draw_status_panel(Canvas& canvas, TTF_Font& font, const Game& game) {
    const auto lines = status_lines(game);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const Rect area = status_line_area(line);
        draw_text_line(canvas, font, lines[line], area.x, area.y);
    }
}
