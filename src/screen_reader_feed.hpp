#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "counter.hpp"
#include "game.hpp"
#include "reader_keys.hpp"
#include "screen_reader_view.hpp"
#include "spoken_news.hpp"

// What a screen reader must be told after a frame, worked out once for every
// platform: each bridge only translates it into its own events.
struct ScreenReaderNews {
    std::vector<std::size_t> renamed;         // items whose name (a label's text) changed
    std::vector<std::size_t> enabled_changed; // buttons the points now reach, or no longer
    bool activated = false;                   // the window took the input focus, or is to be told anew
    bool deactivated = false;                 // the window lost the input focus
    std::optional<std::size_t> focus_left;    // the item that lost the focus
    std::optional<std::size_t> focused;       // the item that holds the focus now, to be told
    std::optional<std::string> said;          // the news to say: a purchase, the points

    bool operator==(const ScreenReaderNews&) const = default;
};

// The window as screen readers were last told it, the button that holds the
// keyboard focus, and the news. The focus goes round the eight buttons in
// reading order, the click target first; an upgrade the points do not reach
// takes it too, said to be unavailable. It is never drawn.
class ScreenReaderFeed {
public:
    using Clock = SpokenNews::Clock;

    ScreenReaderFeed(const Game& game, const Click& click, std::span<const Upgrade, 7> upgrades);

    [[nodiscard]] const ReadableWindow& shown() const { return shown_; }
    // The focused item, an index into shown(): always a button.
    [[nodiscard]] std::size_t focus() const { return focus_; }
    [[nodiscard]] bool active() const { return active_; }

    // The focus `steps` buttons on (back, when negative), round again.
    void move_focus(int steps);

    // What a key does while a screen reader runs: moves the focus, or gives
    // the area of the focused button, for a press at its centre.
    std::optional<Rect> act(ReaderKey key);

    // The window's activation and its focus told again at the next update,
    // for a screen reader that started after them.
    void tell_again();

    // After a frame: the counters as they stand, and whether the window has
    // the input focus.
    ScreenReaderNews update(const Game& game, bool has_input_focus, Clock::time_point now);

private:
    const Click& click_;
    std::span<const Upgrade, 7> upgrades_;
    ReadableWindow shown_;
    // The counters shown_ was made with: a frame that changed none costs
    // three comparisons.
    Counter points_;
    Counter per_click_;
    Counter auto_click_;
    std::size_t focus_;
    std::optional<std::size_t> focus_told_;
    bool active_ = false;
    bool tell_again_ = false;
    SpokenNews news_;
};
