#include "platform/page_texts_browser.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <cstddef>

#include "app.hpp"
#include "queued_press.hpp"

// index.html defines the receivers; a page without them gets nothing. The
// bodies are JavaScript, which clang-format would mangle; the names the page
// reads are quoted, as the Closure compiler renames the others.
// clang-format off
EM_JS(void, tell_control, (int index, int x, int y, int w, int h, const char* name, const char* first,
                           const char* second, const char* third), {
    if (typeof trullevippControl === "function") {
        const lines = first ? [UTF8ToString(first), UTF8ToString(second), UTF8ToString(third)] : [];
        trullevippControl(index, {"x": x, "y": y, "w": w, "h": h}, UTF8ToString(name), lines);
    }
});

EM_JS(void, tell_item, (int index, const char* name, int enabled), {
    if (typeof trullevippItem === "function") {
        trullevippItem(index, UTF8ToString(name), enabled !== 0);
    }
});

EM_JS(void, tell_news, (const char* text), {
    if (typeof trullevippNews === "function") {
        trullevippNews(UTF8ToString(text));
    }
});
// clang-format on

namespace {

// The window whose controls the page shows, once it has shown them.
Uint32 controls_window = 0;

void tell_shown(std::size_t index, const ReadableItem& item) {
    tell_item(static_cast<int>(index), item.name.c_str(), item.enabled ? 1 : 0);
}

// Every item as it shows at the start: the panel's lines, then the buttons in
// reading order, the target first.
void tell_window(const App& app, const ReadableWindow& shown) {
    std::size_t index = 0;
    for (; shown[index].role == ReadableItem::Role::label; ++index) {
        tell_shown(index, shown[index]);
    }
    const auto tell_button = [&](const Rect& area, const char* first, const char* second, const char* third) {
        tell_control(static_cast<int>(index), area.x, area.y, area.w, area.h, shown[index].name.c_str(), first, second,
                     third);
        tell_shown(index, shown[index]);
        ++index;
    };
    tell_button(app.click.rect, nullptr, nullptr, nullptr);
    for (const Upgrade& upgrade : app.upgrades) {
        const auto lines = upgrade.lines();
        tell_button(upgrade.rect, lines[0].c_str(), lines[1].c_str(), lines[2].c_str());
    }
}

} // namespace

void PageTexts::after_frame(const App& app) {
    if (!feed) {
        feed.emplace(app.game, app.click, app.upgrades);
        tell_window(app, feed->shown());
        controls_window = SDL_GetWindowID(app.window.get());
    }
    // On the page's own clock, which its screen readers hear the news on. The
    // page holds the keyboard focus: the window's is never asked for.
    const std::chrono::duration<double, std::milli> page_time{emscripten_get_now()};
    const ScreenReaderNews told =
        feed->update(app.game, false,
                     SpokenNews::Clock::time_point{std::chrono::duration_cast<SpokenNews::Clock::duration>(page_time)});
    for (const std::size_t index : told.renamed) {
        tell_shown(index, feed->shown()[index]);
    }
    for (const std::size_t index : told.enabled_changed) {
        tell_shown(index, feed->shown()[index]);
    }
    if (told.said) {
        tell_news(told.said->c_str());
    }
}

// A page button pressed with the keyboard or a screen reader, at game pixel (x, y).
extern "C" EMSCRIPTEN_KEEPALIVE void trullevipp_press(int x, int y) { queue_press(controls_window, x, y); }
