#include "status_panel.hpp"

#include "drawing.hpp"

std::array<std::string, 3> status_lines(const Game& game) {
    return {with_number("poäng: ", game.points), with_number("per klick: ", game.per_click),
            with_number("auto klick: ", game.auto_click)};
}

void draw_status_panel(Canvas& canvas, TTF_Font& font, const Game& game) {
    const auto lines = status_lines(game);
    draw_text_line(canvas, font, lines[0], 10, 10);
    draw_text_line(canvas, font, lines[1], 10, 50);
    draw_text_line(canvas, font, lines[2], 10, 90);
}
