/*
 * Checks what ScreenReaderFeed tells, using made-up frame times and no screen reader. A script
 * runs as a list of steps on one Play: each changes the game or the focus, calls update once and
 * compares the news field by field, so what a step expects depends on the steps before it.
 * Separate tables check how the focus goes round the buttons and what each key does.
 */
#include "screen_reader_feed.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "controls/catalogue.hpp"
#include "controls/click.hpp"
#include "game.hpp"
#include "reader_keys.hpp"

// What is told is written with designated initializers, the rest left empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace std::chrono_literals;

// Indices of the readable window: the panel's lines, the target, the upgrades.
constexpr std::size_t points_line = 0;
constexpr std::size_t per_click_line = 1;
constexpr std::size_t auto_click_line = 2;
// The buttons follow the three text lines, so an upgrade's index here is its catalogue index plus
// 4: the first is 0 + 4 and the last 6 + 4 = 10.
constexpr std::size_t target = 3;
constexpr std::size_t first_upgrade = 4;
constexpr std::size_t second_upgrade = 5;
constexpr std::size_t last_upgrade = 10;

// A game with its controls and the feed that reports on it. The feed is declared last because its
// initializer uses the other three, and members are initialized in the order of their declaration.
struct Play {
    Click click{control_color};
    std::array<Upgrade, 7> upgrades = make_catalogue();
    Game game;
    ScreenReaderFeed feed{game, click, upgrades};

    // Presses the middle of the area; for the target that is 368 + 32 = 400 and 268 + 32 = 300.
    void press(const Rect& area) { game.press(click, upgrades, area.x + area.w / 2, area.y + area.h / 2); }
    // Takes a catalogue index from 0 to 6, not an index of the readable window, and at throws
    // beyond that. It is an ordinary press, so the points must cover the price for anything to be
    // bought.
    void buy(std::size_t upgrade) { press(upgrades.at(upgrade).rect); }
};

// One frame: what happened before it, whether the window then has the input
// focus, when it ends, and what screen readers are to be told after it.
struct Step {
    const char* what;
    std::function<void(Play&)> before;
    bool has_focus;
    // Counted from the start of the script, not from the step before.
    std::chrono::milliseconds at;
    // Fields that a step does not name must come back empty, so {} demands silence.
    ScreenReaderNews told;
};

// For steps in which only the time or the window's focus changes.
void nothing(Play& /*play*/) {}

void play_through(const char* game, const std::vector<Step>& steps) {
    Play play;
    // Keeps the made-up times away from the clock's zero, which is also the value of a default
    // time_point.
    const auto start = ScreenReaderFeed::Clock::time_point{} + 1h;
    for (const Step& step : steps) {
        // All that a step does happens before its single update, so the feed meets it as one frame
        // however many presses it holds.
        step.before(play);
        const ScreenReaderNews told = play.feed.update(play.game, step.has_focus, start + step.at);
        // Expectations rather than assertions, so the script goes on after a mismatch; the message
        // names the script and the step.
        EXPECT_EQ(told.renamed, step.told.renamed) << game << ": " << step.what;
        EXPECT_EQ(told.enabled_changed, step.told.enabled_changed) << game << ": " << step.what;
        EXPECT_EQ(told.activated, step.told.activated) << game << ": " << step.what;
        EXPECT_EQ(told.deactivated, step.told.deactivated) << game << ": " << step.what;
        EXPECT_EQ(told.focus_left, step.told.focus_left) << game << ": " << step.what;
        EXPECT_EQ(told.focused, step.told.focused) << game << ": " << step.what;
        EXPECT_EQ(told.said, step.told.said) << game << ": " << step.what;
    }
}

TEST(ScreenReaderFeed, TellsTheWindowItsFocusTheChangesAndTheNewsOnce) {
    // Gaining the window's focus tells the window and the focused button together, and losing it
    // takes back both. Frames without a change tell nothing.
    play_through(
        "the window's focus",
        {
            {"shown without the focus: nothing to tell", nothing, false, 0ms, {}},
            {"the focus comes: the window and the target", nothing, true, 16ms, {.activated = true, .focused = target}},
            {"an idle frame", nothing, true, 33ms, {}},
            {"the focus goes with the window's", nothing, false, 50ms, {.deactivated = true, .focus_left = target}},
            {"an idle frame without the focus", nothing, false, 66ms, {}},
            {"the focus comes back: told again", nothing, true, 83ms, {.activated = true, .focused = target}},
        });
    // The feed's own focus can move while the window has none. That move is not told by itself:
    // the button left is the one last told, and the new one is named when the window's focus
    // returns.
    play_through("the keyboard focus",
                 {
                     {"the first frame", nothing, true, 0ms, {.activated = true, .focused = target}},
                     {"on to the first upgrade, unaffordable",
                      [](Play& p) { p.feed.move_focus(1); },
                      true,
                      16ms,
                      {.focus_left = target, .focused = first_upgrade}},
                     {"there and back in one frame: nothing moved",
                      [](Play& p) {
                          // Both moves fall between two updates and end where they began, so
                          // neither focus_left nor focused is expected.
                          p.feed.move_focus(1);
                          p.feed.move_focus(-1);
                      },
                      true,
                      33ms,
                      {}},
                     {"moved while the window has no focus: told when it comes back",
                      [](Play& p) { p.feed.move_focus(1); },
                      false,
                      50ms,
                      {.deactivated = true, .focus_left = first_upgrade}},
                     {"the focus comes back where it was moved",
                      nothing,
                      true,
                      66ms,
                      {.activated = true, .focused = second_upgrade}},
                 });
    // A request to tell again repeats the window and the focused button in one update and is then
    // used up. Made while the window is inactive, it produces nothing in that frame.
    play_through(
        "told again, for a screen reader that started late",
        {
            {"the first frame", nothing, true, 0ms, {.activated = true, .focused = target}},
            {"told again while active",
             [](Play& p) { p.feed.tell_again(); },
             true,
             16ms,
             {.activated = true, .focused = target}},
            {"only once", nothing, true, 33ms, {}},
            {"the window loses the focus", nothing, false, 50ms, {.deactivated = true, .focus_left = target}},
            {"told again while inactive: nothing to tell", [](Play& p) { p.feed.tell_again(); }, false, 66ms, {}},
            {"nor later, when the focus comes back, beyond the usual",
             nothing,
             true,
             83ms,
             {.activated = true, .focused = target}},
        });
    // Renamed lines and changed buttons are told in the frame where they change, while the spoken
    // news is held back: said at 16 ms, it waits at 33 ms and comes at 2016 ms, 2000 ms later,
    // with the newest points. The later steps lie more than two seconds apart, so their news is
    // due at once.
    play_through(
        "the counters",
        {
            {"the first frame", nothing, true, 0ms, {.activated = true, .focused = target}},
            {"49 presses: the points line, and the news",
             [](Play& p) {
                 // Stops one point short of the first upgrade's price of 50, so no button changes
                 // yet. The 49 presses give one piece of news with the total.
                 for (int i = 0; i < 49; ++i) {
                     p.press(p.click.rect);
                 }
             },
             true,
             16ms,
             {.renamed = {points_line}, .said = "poäng: 49"}},
            {"the 50th: the first upgrade is within reach, the news waits",
             [](Play& p) { p.press(p.click.rect); },
             true,
             33ms,
             {.renamed = {points_line}, .enabled_changed = {first_upgrade}}},
            {"the news of the latest points when it is due", nothing, true, 2016ms, {.said = "poäng: 50"}},
            {"a purchase of points per press",
             [](Play& p) { p.buy(0); },
             true,
             4100ms,
             {.renamed = {points_line, per_click_line},
              .enabled_changed = {first_upgrade},
              .said = "köpt: per klick: 2, poäng: 0"}},
            {"100 presses at two points",
             [](Play& p) {
                 // After the first purchase a press earns 2, so 100 of them make 200 points. That
                 // passes 50 and reaches 200, bringing the first two upgrades within reach
                 // together. Buying the second for 200 then leaves 0 and puts both out of reach,
                 // which enabled_changed reports in the same way.
                 for (int i = 0; i < 100; ++i) {
                     p.press(p.click.rect);
                 }
             },
             true,
             8000ms,
             {.renamed = {points_line}, .enabled_changed = {first_upgrade, second_upgrade}, .said = "poäng: 200"}},
            {"a purchase of automatic income, told as a purchase",
             [](Play& p) { p.buy(1); },
             true,
             12000ms,
             {.renamed = {points_line, auto_click_line},
              .enabled_changed = {first_upgrade, second_upgrade},
              .said = "köpt: auto klick: 1, poäng: 0"}},
            {"the credit that income brings",
             [](Play& p) { p.game.points += p.game.auto_click; },
             true,
             16000ms,
             {.renamed = {points_line}, .said = "poäng: 1"}},
        });
}

TEST(ScreenReaderFeed, TheFocusGoesRoundTheEightButtonsInReadingOrder) {
    // Each number is one call of move_focus. With eight buttons the focus repeats every 8 steps:
    // 17 is two rounds and one step, ending on the first upgrade, and -9 is one round back and one
    // step more, ending on the last. Nine single steps must end where 1 does.
    const struct {
        std::vector<int> moves;
        std::size_t focus;
    } cases[] = {
        {{}, target},         {{1}, first_upgrade},  {{6}, last_upgrade - 1},
        {{7}, last_upgrade},  {{8}, target},         {{1, 1, 1, 1, 1, 1, 1, 1, 1}, first_upgrade},
        {{-1}, last_upgrade}, {{-8}, target},        {{-9}, last_upgrade},
        {{-1, 1}, target},    {{17}, first_upgrade},
    };
    for (const auto& c : cases) {
        // A new feed for each case, as the focus stays where the last move left it.
        Play play;
        for (const int steps : c.moves) {
            play.feed.move_focus(steps);
        }
        EXPECT_EQ(play.feed.focus(), c.focus) << c.moves.size() << " moves";
        // The focus is an index into the whole readable window, text lines included, and must
        // still land on a button.
        EXPECT_EQ(play.feed.shown().at(play.feed.focus()).role, ReadableItem::Role::button);
    }
}

TEST(ScreenReaderFeed, AKeyMovesTheFocusOrPressesTheButtonItIsOn) {
    Play play;
    // A press answers with the rectangle to press; a key that moves the focus or means nothing
    // answers with nullopt. The focus starts on the target.
    EXPECT_EQ(play.feed.act(ReaderKey::press), std::optional<Rect>(play.click.rect));
    EXPECT_EQ(play.feed.focus(), target) << "a press moves nothing";
    EXPECT_EQ(play.feed.act(ReaderKey::next), std::nullopt);
    EXPECT_EQ(play.feed.act(ReaderKey::press), std::optional<Rect>(play.upgrades[0].rect));
    // A key without a meaning leaves the focus on the first upgrade, as the check after it
    // confirms.
    EXPECT_EQ(play.feed.act(ReaderKey::none), std::nullopt);
    EXPECT_EQ(play.feed.focus(), first_upgrade);
    // Two steps back from the first upgrade: to the target, then round to the last upgrade, which
    // is catalogue index 6.
    EXPECT_EQ(play.feed.act(ReaderKey::previous), std::nullopt);
    EXPECT_EQ(play.feed.act(ReaderKey::previous), std::nullopt);
    EXPECT_EQ(play.feed.act(ReaderKey::press), std::optional<Rect>(play.upgrades[6].rect));
}

TEST(ReaderKeys, TabAndTheArrowsMoveReturnAndSpacePressTheRestAreNoneOfTheirs) {
    // Either Shift key turns Tab round. The other keys are tried without modifiers, including some
    // that must map to none so that they stay free for other uses.
    const struct {
        SDL_Keycode key;
        Uint16 modifiers;
        ReaderKey does;
    } cases[] = {
        {SDLK_TAB, KMOD_NONE, ReaderKey::next},       {SDLK_TAB, KMOD_LSHIFT, ReaderKey::previous},
        {SDLK_TAB, KMOD_RSHIFT, ReaderKey::previous}, {SDLK_DOWN, KMOD_NONE, ReaderKey::next},
        {SDLK_RIGHT, KMOD_NONE, ReaderKey::next},     {SDLK_UP, KMOD_NONE, ReaderKey::previous},
        {SDLK_LEFT, KMOD_NONE, ReaderKey::previous},  {SDLK_RETURN, KMOD_NONE, ReaderKey::press},
        {SDLK_KP_ENTER, KMOD_NONE, ReaderKey::press}, {SDLK_SPACE, KMOD_NONE, ReaderKey::press},
        {SDLK_a, KMOD_NONE, ReaderKey::none},         {SDLK_ESCAPE, KMOD_NONE, ReaderKey::none},
        {SDLK_KP_8, KMOD_NONE, ReaderKey::none},      {SDLK_INSERT, KMOD_NONE, ReaderKey::none},
    };
    for (const auto& c : cases) {
        // Cleared first, so that the fields other than sym and mod are zero in each case.
        SDL_Keysym key{};
        key.sym = c.key;
        key.mod = c.modifiers;
        EXPECT_EQ(reader_key(key), c.does) << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
    }
}

} // namespace
