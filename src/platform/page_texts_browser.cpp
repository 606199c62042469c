#include "platform/page_texts_browser.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <cstddef>

#include "app.hpp"
#include "queued_press.hpp"
#include "status_panel.hpp"

// index.html defines the receivers; a page without them gets nothing. The
// bodies are JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(void, tell_control, (int x, int y, int w, int h, const char* first, const char* second, const char* third), {
    if (typeof trullevippControl === "function") {
        const lines = first ? [UTF8ToString(first), UTF8ToString(second), UTF8ToString(third)] : [];
        trullevippControl({x: x, y: y, w: w, h: h}, lines);
    }
});

EM_JS(void, tell_news, (const char* text), {
    if (typeof trullevippNews === "function") {
        trullevippNews(UTF8ToString(text));
    }
});

EM_JS(void, tell_counters, (const char* points, const char* per_click, const char* auto_click, int affordable), {
    if (typeof trullevippCounters === "function") {
        trullevippCounters([UTF8ToString(points), UTF8ToString(per_click), UTF8ToString(auto_click)], affordable);
    }
});
// clang-format on

namespace {

// The window whose controls the page shows, once it has shown them.
Uint32 controls_window = 0;

void tell_controls(const App& app) {
    const Rect& target = app.click.rect;
    tell_control(target.x, target.y, target.w, target.h, nullptr, nullptr, nullptr);
    for (const Upgrade& upgrade : app.upgrades) {
        const auto lines = upgrade.lines();
        tell_control(upgrade.rect.x, upgrade.rect.y, upgrade.rect.w, upgrade.rect.h, lines[0].c_str(), lines[1].c_str(),
                     lines[2].c_str());
    }
}

} // namespace

void PageTexts::after_frame(const App& app) {
    if (!controls_told) {
        tell_controls(app);
        controls_window = SDL_GetWindowID(app.window.get());
        controls_told = true;
    }
    const Game& game = app.game;
    if (game.points != points || game.per_click != per_click || game.auto_click != auto_click) {
        points = game.points;
        per_click = game.per_click;
        auto_click = game.auto_click;
        int affordable = 0; // bit i: the i-th upgrade, top to bottom
        for (std::size_t i = 0; i < app.upgrades.size(); ++i) {
            if (game.affords(app.upgrades[i])) {
                affordable |= 1 << i;
            }
        }
        const auto lines = status_lines(game);
        tell_counters(lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), affordable);
        news.panel(lines);
    }
    // On the page's own clock, which its screen readers hear the news on.
    const std::chrono::duration<double, std::milli> page_time{emscripten_get_now()};
    if (const auto text = news.due(
            SpokenNews::Clock::time_point{std::chrono::duration_cast<SpokenNews::Clock::duration>(page_time)})) {
        tell_news(text->c_str());
    }
}

// A page button pressed with the keyboard or a screen reader, at game pixel (x, y).
extern "C" EMSCRIPTEN_KEEPALIVE void trullevipp_press(int x, int y) { queue_press(controls_window, x, y); }
