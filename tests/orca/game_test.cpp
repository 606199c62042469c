// The game played by ear, as a blind player plays it: Orca 43, started by
// hand on a desktop of the test's own, hears every key typed through the X
// server while the game has the focus, and says the window, its buttons and
// the news.
#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <string>

#include "orca/by_ear.hpp"

namespace {

// The window's buttons in the order Tab visits them: the click target, then
// the upgrades top to bottom.
const std::string click_target = "klicka för poäng";
const std::array<std::string, 7> upgrades{
    "kost: 50, +1 per klick, +0 auto klick",      "kost: 200, +0 per klick, +1 auto klick",
    "kost: 500, +10 per klick, +0 auto klick",    "kost: 1000, +0 per klick, +5 auto klick",
    "kost: 1000, +20 per klick, +0 auto klick",   "kost: 5000, +100 per klick, +0 auto klick",
    "kost: 20000, +400 per klick, +50 auto klick"};

// How Orca begins what a notification says, the game's news.
const std::string news = "notification ";

// How Orca says that a button cannot be pressed.
const std::string unavailable = "grayed";

bool says_unavailable(const std::string& utterance) { return utterance.find(unavailable) != std::string::npos; }

// True when the utterance holds "LABEL: VALUE" with no digit after it.
bool holds_count(const std::string& utterance, const std::string& label, long value) {
    const std::string wanted = label + ": " + std::to_string(value);
    for (auto at = utterance.find(wanted); at != std::string::npos; at = utterance.find(wanted, at + 1)) {
        const auto end = at + wanted.size();
        if (end == utterance.size() || std::isdigit(static_cast<unsigned char>(utterance[end])) == 0) {
            return true;
        }
    }
    return false;
}

// The game, played by a player who finds out what each key does by ear.
class OrcaPlays : public ByEar {
protected:
    // Waits until Orca says "LABEL: VALUE", since the last key typed.
    std::string hear_count(const std::string& label, long value) {
        return hear_if([&](const std::string& said) { return holds_count(said, label, value); },
                       "Orca to say '" + label + ": " + std::to_string(value) + "'");
    }

    // Tabs (or Shift+Tabs) once, and returns what Orca then says of the
    // button it moved to, its name and states.
    std::string tab(const std::string& chord = "Tab") {
        type(chord, chord == "Shift+Tab" ? "ISO_Left_Tab" : "Tab");
        return hear_if(
            [](const std::string& said) {
                return said.find(click_target) != std::string::npos ||
                       std::any_of(upgrades.begin(), upgrades.end(),
                                   [&](const std::string& name) { return said.find(name) != std::string::npos; });
            },
            "Orca to name the button that " + chord + " moved to");
    }

    // Asked to end, as a desktop asks, the game ends well, having printed
    // nothing all the while Orca read it: no warning of the bridge's, no
    // critical of GLib's.
    void ends_quietly() {
        program_->send(SIGTERM);
        EXPECT_EQ(program_->exit_status(), 0);
        EXPECT_EQ(program_->output(), "");
    }
};

TEST_F(OrcaPlays, TheWindowTheButtonsThePressesAndTheFirstPurchase) {
    desktop_.start_orca();
    start_game();
    // The window and its focused button are named as the window appears.
    hear("Trullevipp frame");
    EXPECT_FALSE(says_unavailable(hear(click_target)));

    // Round all eight buttons, each named, those the points do not reach
    // said to be unavailable, and back.
    std::string said;
    for (const std::string& name : upgrades) {
        said = tab();
        EXPECT_NE(said.find(name), std::string::npos) << "Tab from the button before said: " << said;
        EXPECT_TRUE(says_unavailable(said)) << said;
    }
    said = tab();
    EXPECT_NE(said.find(click_target), std::string::npos) << "Tab from the last upgrade said: " << said;
    said = tab("Shift+Tab");
    EXPECT_NE(said.find(upgrades.back()), std::string::npos) << "Shift+Tab from the click target said: " << said;
    said = tab();
    ASSERT_NE(said.find(click_target), std::string::npos) << said;

    // A blind player's first purchase: 50 presses with Return on the click
    // target, Tab until the first upgrade is named, Return. No more keys
    // than the web page takes with the same Orca.
    const int keys_before = keyboard_->typed();
    for (int press = 0; press < 50; ++press) {
        type("Return");
    }
    hear_count("poäng", 50);
    // Orca's flat review reads the top line, the points: exactly the 50
    // pressed, none counted twice.
    const int reviewed_from = keyboard_->typed();
    type("KP_Insert+KP_Home", "KP_Home");
    said = hear_if(
        [](const std::string& line) { return !line.starts_with(news) && line.find("poäng") != std::string::npos; },
        "flat review to read the points");
    EXPECT_TRUE(holds_count(said, "poäng", 50)) << said;
    const int review_keys = keyboard_->typed() - reviewed_from;

    for (int tabs = 0; tabs < 8 && said.find(upgrades[0]) == std::string::npos; ++tabs) {
        said = tab();
    }
    ASSERT_NE(said.find(upgrades[0]), std::string::npos) << "Tab never reached the first upgrade";
    EXPECT_FALSE(says_unavailable(said)) << "50 points afford the first upgrade: " << said;
    type("Return");
    hear("köpt: per klick: 2, poäng: 0");
    EXPECT_LE(keyboard_->typed() - keys_before - review_keys, 55) << "keys for 50 points and the first purchase";

    // 200 points more at 2 a press, and the automatic income bought: told
    // as a purchase, not only as points, though income renames the news soon.
    said = tab("Shift+Tab");
    ASSERT_NE(said.find(click_target), std::string::npos) << said;
    for (int press = 0; press < 100; ++press) {
        type("Return");
    }
    hear_count("poäng", 200);
    tab();
    said = tab();
    ASSERT_NE(said.find(upgrades[1]), std::string::npos) << said;
    EXPECT_FALSE(says_unavailable(said)) << "200 points afford the second upgrade: " << said;
    type("Return");
    hear("köpt: auto klick: 1");

    ends_quietly();
}

// A player who starts Orca with the game already on the screen.
TEST_F(OrcaPlays, AnOrcaStartedAfterTheGameHearsItAndItsKeys) {
    start_game();
    desktop_.start_orca();
    hear("Trullevipp frame");
    EXPECT_FALSE(says_unavailable(hear(click_target)));
    std::string said = tab();
    EXPECT_NE(said.find(upgrades[0]), std::string::npos) << said;
    EXPECT_TRUE(says_unavailable(said)) << said;
    said = tab("Shift+Tab");
    ASSERT_NE(said.find(click_target), std::string::npos) << said;
    for (int press = 0; press < 3; ++press) {
        type("Return");
    }
    hear_count("poäng", 3);
    ends_quietly();
}

} // namespace
