/*
 * Places an upgrade's box at a given corner with the shared size, words its price and gains, and
 * draws them 20 pixels apart over the fill.
 */
#include "controls/upgrade.hpp"

#include "drawing.hpp"

Upgrade::Upgrade(int x, int y, Counter price, Counter per_click_gain, Counter auto_click_gain)
    : rect{x, y, width, height}, cost(price), add_per_click(per_click_gain), add_auto_click(auto_click_gain) {}

// The catalogue's first entry gives "kost: 50", "+1 per klick" and "+0 auto klick".
std::array<std::string, 3> Upgrade::lines() const {
    return {with_number("kost: ", cost), with_number("+", add_per_click, " per klick"),
            with_number("+", add_auto_click, " auto klick")};
}

void Upgrade::draw(Canvas& canvas, TTF_Font& upgrade_font) const {
    fill(canvas, rect, control_color);
    const auto text = lines();
    draw_text_line(canvas, upgrade_font, text[0], rect.x, rect.y);
    draw_text_line(canvas, upgrade_font, text[1], rect.x, rect.y + 20);
    draw_text_line(canvas, upgrade_font, text[2], rect.x, rect.y + 40);
}
