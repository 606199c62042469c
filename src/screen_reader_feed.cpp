/*
 * Compares each frame's counters and input focus with what was last told and returns the
 * differences. Keys go through act(), which moves the focus without telling it or returns an area
 * to press; the next update() reports the move. update() refreshes the shown items first, then
 * activation, then focus, and asks for news last, so that the news has this frame's lines.
 */
#include "screen_reader_feed.hpp"

namespace {

// In reading order the buttons follow the status panel's three lines.
constexpr std::size_t first_button = 3;
constexpr std::size_t button_count = std::tuple_size_v<ReadableWindow> - first_button;

SpokenNews::Lines panel_of(const ReadableWindow& shown) { return {shown[0].name, shown[1].name, shown[2].name}; }

} // namespace

ScreenReaderFeed::ScreenReaderFeed(const Game& game, const Click& click, std::span<const Upgrade, 7> upgrades)
    : click_(click),
      upgrades_(upgrades),
      shown_(readable_window(game, click, upgrades)),
      points_(game.points),
      per_click_(game.per_click),
      auto_click_(game.auto_click),
      focus_(first_button) {
    news_.panel(panel_of(shown_));
}

void ScreenReaderFeed::move_focus(int steps) {
    const auto count = static_cast<long long>(button_count);
    // The remainder of a negative step count is zero or negative, so count is added before the
    // second remainder: from the first button, -1 gives (0 - 1 + 8) % 8 = 7, the last upgrade.
    const long long at = (static_cast<long long>(focus_ - first_button) + steps % count + count) % count;
    focus_ = first_button + static_cast<std::size_t>(at);
}

std::optional<Rect> ScreenReaderFeed::act(ReaderKey key) {
    switch (key) {
    case ReaderKey::next:
        move_focus(1);
        break;
    case ReaderKey::previous:
        move_focus(-1);
        break;
    case ReaderKey::press:
        return shown_[focus_].area;
    case ReaderKey::none:
        break;
    }
    return std::nullopt;
}

void ScreenReaderFeed::tell_again() { tell_again_ = true; }

ScreenReaderNews ScreenReaderFeed::update(const Game& game, bool has_input_focus, Clock::time_point now) {
    ScreenReaderNews told;
    if (game.points != points_ || game.per_click != per_click_ || game.auto_click != auto_click_) {
        points_ = game.points;
        per_click_ = game.per_click;
        auto_click_ = game.auto_click;
        const ReadableWindow now_shown = readable_window(game, click_, upgrades_);
        for (std::size_t i = 0; i < now_shown.size(); ++i) {
            if (now_shown[i].name != shown_[i].name) {
                told.renamed.push_back(i);
            }
            if (now_shown[i].enabled != shown_[i].enabled) {
                told.enabled_changed.push_back(i);
            }
        }
        shown_ = now_shown;
        news_.panel(panel_of(shown_));
    }

    if (has_input_focus != active_) {
        active_ = has_input_focus;
        told.activated = active_;
        told.deactivated = !active_;
    } else {
        told.activated = active_ && tell_again_;
    }
    // A request made while the window is inactive may lapse here, as gaining the input focus sets
    // activated anyway.
    tell_again_ = false;

    // A button holds the focus only while the window does.
    if (active_ && (told.activated || focus_told_ != focus_)) {
        // After tell_again() the focus may not have moved: it is told once more, but no item is
        // reported as left.
        if (focus_told_ && *focus_told_ != focus_) {
            told.focus_left = focus_told_;
        }
        told.focused = focus_;
        focus_told_ = focus_;
    } else if (!active_ && focus_told_) {
        // focus_ itself stays, so the same button is told again when the window returns.
        told.focus_left = focus_told_;
        focus_told_.reset();
    }

    told.said = news_.due(now);
    return told;
}
