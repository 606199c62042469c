#pragma once

#include <array>
#include <span>
#include <string>

#include "geometry.hpp"

class App;
class Click;
class Upgrade;
struct Game;

// One thing a screen reader is offered of the window.
struct ReadableItem {
    enum class Role { label, button };

    Role role = Role::label;
    std::string name;
    Rect area; // in window pixels
    bool enabled = true;

    bool operator==(const ReadableItem&) const = default;
};

// The window in reading order, as it shows at the end of a frame: the status
// panel's three lines, the click target, then the seven upgrades, each named
// by what it shows and enabled while the points afford it.
using ReadableWindow = std::array<ReadableItem, 11>;
ReadableWindow readable_window(const App& app);

// The same for any counters: what the window shows with them.
ReadableWindow readable_window(const Game& game, const Click& click, std::span<const Upgrade, 7> upgrades);

// The name of the click target, which shows no text.
inline constexpr const char* click_target_name = "klicka för poäng";
