#include "status_panel.hpp"

#include "drawing.hpp"

void draw_status_panel(SDL_Surface& screen, TTF_Font& font, const Game& game) {
    draw_text_line(screen, font, with_number("poäng: ", game.points), 10, 10);
    draw_text_line(screen, font, with_number("per klick: ", game.per_click), 10, 50);
    draw_text_line(screen, font, with_number("auto klick: ", game.auto_click), 10, 90);
}
