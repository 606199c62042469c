#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/game_process.hpp"
#include "harness/keyboard.hpp"
#include "orca/orca_desktop.hpp"

// A program on an Orca desktop, used by ear: each key typed waits until Orca
// has been handed it, as a player waits to hear what a key did before the
// next; what Orca says is looked for from the key that caused it on.
class ByEar : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& command) {
        program_ = std::make_unique<GameProcess>(desktop_.environment(), OrcaDesktop::unset(), command);
        desktop_.wait_for_focus_on(*program_);
        keyboard_ = std::make_unique<Keyboard>(desktop_.display());
    }
    void start_game() { start({built_game()}); }

    // Types a key, by its X name, and waits until Orca has been handed it,
    // so the program passed it on. `handed` names the key as Orca is handed
    // it, as the X server maps it: Shift+Tab is ISO_Left_Tab.
    void type(const std::string& chord, const std::string& handed) {
        from_ = desktop_.events().size();
        keyboard_->type(chord);
        desktop_.wait_until_handed(handed, from_, program_.get());
    }
    void type(const std::string& key) { type(key, key); }

    // Waits until Orca says something that `wanted` holds for, since the
    // last key typed, and returns it.
    std::string hear_if(const std::function<bool(const std::string&)>& wanted, const std::string& awaited) {
        const std::size_t at = desktop_.wait_for(
            [&](const OrcaEvent& event) { return event.kind == OrcaEvent::Kind::spoken && wanted(event.text); }, from_,
            awaited, program_.get());
        return desktop_.events()[at].text;
    }
    // The same for an utterance that holds `text`.
    std::string hear(const std::string& text) {
        return hear_if([&](const std::string& said) { return said.find(text) != std::string::npos; },
                       "Orca to say '" + text + "'");
    }

    OrcaDesktop desktop_;
    std::unique_ptr<GameProcess> program_;
    std::unique_ptr<Keyboard> keyboard_;
    std::size_t from_ = 0; // where in Orca's log the last key typed begins
};
