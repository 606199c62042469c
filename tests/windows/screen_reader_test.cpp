// The Windows game as a screen reader in another process meets it through
// MSAA: the tree it reads, the presses it makes through the buttons' default
// action, which count exactly as the mouse's (the window shows the frame the
// counters call for, pixel for pixel), and the events it hears, only of what
// changed. While Windows says a screen reader runs, the keys move a focus
// round the buttons and press the focused one; else they change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "controls/catalogue.hpp"
#include "game.hpp"
#include "game_on_screen.hpp"
#include "harness/patience.hpp"
#include "screen_reader_view.hpp"
#include "status_panel.hpp"

namespace {

const std::string client = TRULLEVIPP_WINDOWS_TOOLS "/accessible_client.exe";

// Empty parts count, the last one too.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts{{}};
    for (const char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// The lines of the client's output that have `fields` tab-separated fields;
// Wine may print lines of its own. Windows ends a printed line in CRLF.
std::vector<std::vector<std::string>> records(const std::string& output, std::size_t fields) {
    std::vector<std::vector<std::string>> found;
    for (std::string line : split(output, '\n')) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        auto parts = split(line, '\t');
        if (parts.size() == fields) {
            found.push_back(std::move(parts));
        }
    }
    return found;
}

std::string location(int x, int y, Rect area) {
    return std::to_string(x + area.x) + "," + std::to_string(y + area.y) + "," + std::to_string(area.w) + "," +
           std::to_string(area.h);
}

// The children as the client prints them, for the window's client area at
// (x, y) on the screen and these counters: the game's own view of them, with
// the keyboard focus on the click target, where it starts.
std::vector<std::vector<std::string>> children_with(Counter points, Counter per_click, Counter auto_click, int x,
                                                    int y) {
    Game game;
    game.points = points;
    game.per_click = per_click;
    game.auto_click = auto_click;
    const Click click{control_color};
    const auto upgrades = make_catalogue();
    std::vector<std::vector<std::string>> children;
    for (const ReadableItem& item : readable_window(game, click, upgrades)) {
        const bool label = item.role == ReadableItem::Role::label;
        const bool focused = children.size() + 1 == 4;
        children.push_back({std::to_string(children.size() + 1), label ? "statictext" : "pushbutton", item.name,
                            label          ? "readonly"
                            : focused      ? "focused,focusable"
                            : item.enabled ? "focusable"
                                           : "unavailable,focusable",
                            location(x, y, item.area)});
    }
    return children;
}

// The client run to its end beside the game on `screen`; what it printed goes to `output`.
int run_client(const WinePrefix& wine, GameOnScreen& screen, const std::vector<std::string>& arguments,
               std::string* output) {
    std::vector<std::string> command{client};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return wine.run(command, output, {{"DISPLAY", DisplayString(&screen.display())}});
}

// The ids of the children the tree says hold the keyboard focus.
std::vector<std::string> focused_children(const std::string& tree) {
    std::vector<std::string> focused;
    for (const auto& object : records(tree, 5)) {
        const auto states = split(object[3], ',');
        if (std::find(states.begin(), states.end(), "focused") != states.end()) {
            focused.push_back(object[0]);
        }
    }
    return focused;
}

// What a process printed after its first `from` characters.
std::string printed_since(const GameProcess& process, std::size_t from) { return process.output().substr(from); }

// Returns once a client started with "events" listens; throws if it ended.
void wait_until_listening(GameProcess& listener) {
    Patience patience("the client to listen to the game's events");
    while (listener.output().find("listening") == std::string::npos) {
        if (listener.has_ended()) {
            throw std::runtime_error("the client ended: " + listener.output());
        }
        patience.note();
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
    }
}

// What the client needs to run beside the game on `screen`.
GameProcess::Variables client_environment(const WinePrefix& wine, GameOnScreen& screen) {
    GameProcess::Variables environment = wine.environment();
    environment.emplace_back("DISPLAY", DisplayString(&screen.display()));
    return environment;
}

// The next focus event on a button the listener heard after its first
// `*from` characters of output: child id and name. `*from` moves past it.
// Windows' own event for the window's focus names the client area itself.
std::vector<std::string> next_focus(GameProcess& listener, std::size_t* from) {
    Patience patience("a button's focus event");
    for (;;) {
        const std::string heard = printed_since(listener, *from);
        std::size_t line_start = 0;
        for (std::size_t line_end = heard.find('\n'); line_end != std::string::npos;
             line_end = heard.find('\n', line_start)) {
            const auto event = records(heard.substr(line_start, line_end - line_start), 3);
            line_start = line_end + 1;
            if (!event.empty() && event[0][0] == "focus" && event[0][1] != "0") {
                *from += line_start;
                return {event[0][1], event[0][2]};
            }
        }
        if (listener.has_ended()) {
            return {"the client ended", heard};
        }
        patience.note(heard);
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
    }
}

// The text of the last live-region event the listener heard.
std::string last_news(const std::string& heard) {
    std::string news;
    for (const auto& event : records(heard, 3)) {
        if (event[0] == "liveregionchanged") {
            news = event[2];
        }
    }
    return news;
}

TEST(WindowsScreenReader, ReadsTheWindowPressesAsTheMouseDoesAndHearsOnlyWhatChanged) {
    const GameLaunch launch = default_launch();
    const std::shared_ptr<WinePrefix>& wine = launch.wine();
    GameOnScreen screen({}, launch, /*shared_memory=*/false);

    // Where Wine put the client area on the screen, which is the X window.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(&screen.display(), screen.window(), DefaultRootWindow(&screen.display()), 0, 0, &x, &y,
                          &child);

    // A screen reader listens before anything happens.
    GameProcess listener(client_environment(*wine, screen), {}, {"wine", client, "events"});
    wait_until_listening(listener);

    const auto client_here = [&](const std::vector<std::string>& arguments, std::string* output) {
        return run_client(*wine, screen, arguments, output);
    };

    // Each step presses through the tree, then the window must show exactly
    // the frame of the counters, and the tree must hold them.
    const struct {
        const char* what;
        std::vector<std::string> press; // child id and times
        Counter points;
        Counter per_click;
    } steps[] = {
        {"at the start", {}, 0, 1},
        {"after 52 presses of the target", {"4", "52"}, 52, 1},
        {"after buying the first upgrade", {"5", "1"}, 2, 2},
    };
    std::string tree;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.press.empty()) {
            std::string output;
            ASSERT_EQ(client_here({"press", step.press[0], step.press[1]}, &output), 0) << output;
            EXPECT_NE(output.find("Klicka " + step.press[1]), std::string::npos) << output;
        }
        ASSERT_EQ(screen.wait_until_shows(to_decimal(step.points), to_decimal(step.per_click), "0"), "");
        ASSERT_EQ(client_here({"tree"}, &tree), 0) << tree;
        const auto objects = records(tree, 5);
        ASSERT_EQ(objects.size(), 13U) << tree;
        EXPECT_EQ(objects[0][1], "client") << tree;
        EXPECT_EQ(objects[0][2], "Trullevipp");
        EXPECT_NE(objects[0][3].find("focusable"), std::string::npos) << objects[0][3];
        EXPECT_EQ(objects[0][4], location(x, y, {0, 0, window_width, window_height}));
        const auto expected = children_with(step.points, step.per_click, 0, x, y);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(objects[i + 1], expected[i]) << tree;
        }
        // The news label, where the panel it tells of shows.
        const Rect panel{status_line_area(0).x, status_line_area(0).y, status_line_area(0).w,
                         status_line_area(2).y + status_line_area(2).h - status_line_area(0).y};
        EXPECT_EQ(objects[12][0], "12");
        EXPECT_EQ(objects[12][1], "statictext");
        EXPECT_EQ(objects[12][3], "readonly");
        EXPECT_EQ(objects[12][4], location(x, y, panel)) << tree;
    }

    // A label has no action.
    std::string output;
    EXPECT_EQ(client_here({"press", "1", "1"}, &output), 3);
    EXPECT_NE(output.find("accDoDefaultAction failed: 0x80020003"), std::string::npos)
        << output; // DISP_E_MEMBERNOTFOUND

    // The news of the purchase comes through the news label, once the news
    // before it has had time to be said. Wine passes the live-region event
    // on to out-of-context hooks like any other; what it lacks is Dynamic
    // Annotation (IAccPropServices answers E_NOTIMPL), so UI Automation's
    // clients would not see the label's LiveSetting, and no client here can.
    const std::string purchase = "köpt: per klick: 2, poäng: 2";
    {
        Patience patience("the news of the purchase");
        while (last_news(listener.output()) != purchase) {
            ASSERT_FALSE(listener.has_ended()) << listener.output();
            patience.note(listener.output());
            std::this_thread::sleep_for(std::chrono::milliseconds{100});
        }
    }
    ASSERT_EQ(client_here({"tree"}, &tree), 0) << tree;
    EXPECT_EQ(records(tree, 5).at(12).at(2), purchase) << tree;

    // An idle game says nothing more: longer than the news' pause.
    const std::string heard = listener.output();
    std::this_thread::sleep_for(std::chrono::seconds{3});
    EXPECT_EQ(printed_since(listener, heard.size()).substr(0, 500), "") << "events while idle";

    // What it heard: a change of each thing that changed, nothing of the
    // rest. The first upgrade changed state twice, affordable at 50 and not
    // after the purchase; the points' name many times; "per klick" once.
    std::vector<int> names(13);
    std::vector<int> states(13);
    for (const auto& event : records(heard, 3)) {
        const auto child_id = static_cast<std::size_t>(std::stoi(event[1]));
        ASSERT_LT(child_id, names.size()) << heard;
        names[child_id] += event[0] == "namechange" ? 1 : 0;
        states[child_id] += event[0] == "statechange" ? 1 : 0;
        EXPECT_TRUE(event[0] != "liveregionchanged" || child_id == 12) << heard;
    }
    EXPECT_GE(names[1], 1) << heard;
    EXPECT_EQ(names[2], 1) << heard;
    EXPECT_EQ(states[5], 2) << heard;
    for (const std::size_t unchanged : {3U, 4U, 6U, 7U, 8U, 9U, 10U, 11U}) {
        EXPECT_EQ(names[unchanged] + states[unchanged], 0) << "child " << unchanged << ":\n" << heard;
    }
}

// NVDA and Narrator set the flag while they run. Wine reads it once in a
// process, so it is set before the game starts; and put back after.
class ScreenReaderFlag {
public:
    explicit ScreenReaderFlag(const WinePrefix& wine) : wine_(wine) { set("on"); }
    ~ScreenReaderFlag() { set("off"); }
    ScreenReaderFlag(const ScreenReaderFlag&) = delete;
    ScreenReaderFlag& operator=(const ScreenReaderFlag&) = delete;

private:
    void set(const std::string& state) const {
        std::string output;
        EXPECT_EQ(wine_.run({client, "reader", state}, &output), 0) << output;
    }
    const WinePrefix& wine_;
};

TEST(WindowsScreenReader, WhileAScreenReaderRunsTheKeysMoveTheFocusRoundTheButtonsAndPressIt) {
    const GameLaunch launch = default_launch();
    const WinePrefix& wine = *launch.wine();
    const ScreenReaderFlag flag(wine);
    GameOnScreen screen({}, launch, /*shared_memory=*/false);
    const auto names = children_with(0, 1, 0, 0, 0);

    // Asked, the window says where the focus is: on the click target.
    std::string tree;
    {
        Patience patience("the focus on the click target");
        for (;;) {
            ASSERT_EQ(run_client(wine, screen, {"tree"}, &tree), 0) << tree;
            if (focused_children(tree) == std::vector<std::string>{"4"}) {
                break;
            }
            patience.note(tree);
        }
    }

    // Each key that moves the focus is heard as a focus event on the button
    // it moved to, in reading order round the eight, back with Shift+Tab.
    GameProcess listener(client_environment(wine, screen), {}, {"wine", client, "events"});
    wait_until_listening(listener);
    std::size_t heard = listener.output().size();
    const struct {
        const char* key;
        std::vector<std::size_t> heard; // child ids, one for each time the key is pressed
    } moves[] = {
        {"tab", {5, 6, 7, 8, 9, 10, 11, 4}}, {"shift+tab", {11, 10}}, {"down", {11, 4}}, {"up", {11}}, {"tab", {4, 5}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.key);
        for (const std::size_t child : move.heard) {
            std::string output;
            ASSERT_EQ(run_client(wine, screen, {"keys", move.key, "1"}, &output), 0) << output;
            EXPECT_EQ(next_focus(listener, &heard),
                      (std::vector<std::string>{std::to_string(child), names.at(child - 1).at(2)}));
        }
    }

    // Return and Space press the focused button as the mouse does: the
    // first upgrade the points do not reach, then the target, then the upgrade.
    std::string output;
    ASSERT_EQ(run_client(wine, screen, {"keys", "return", "1"}, &output), 0) << output;
    ASSERT_EQ(run_client(wine, screen, {"keys", "shift+tab", "1"}, &output), 0) << output;
    ASSERT_EQ(run_client(wine, screen, {"keys", "return", "49"}, &output), 0) << output;
    ASSERT_EQ(run_client(wine, screen, {"keys", "space", "3"}, &output), 0) << output;
    ASSERT_EQ(screen.wait_until_shows("52", "1", "0"), "");
    ASSERT_EQ(run_client(wine, screen, {"keys", "tab", "1"}, &output), 0) << output;
    ASSERT_EQ(run_client(wine, screen, {"keys", "return", "1"}, &output), 0) << output;
    ASSERT_EQ(screen.wait_until_shows("2", "2", "0"), "");
    ASSERT_EQ(run_client(wine, screen, {"tree"}, &tree), 0) << tree;
    EXPECT_EQ(focused_children(tree), std::vector<std::string>{"5"}) << tree;
}

TEST(WindowsScreenReader, WithoutAScreenReaderTheKeysChangeNothing) {
    const GameLaunch launch = default_launch();
    const WinePrefix& wine = *launch.wine();
    GameOnScreen screen({}, launch, /*shared_memory=*/false);

    // Keys that would press the target, move the focus and press there.
    std::string output;
    for (const char* key : {"return", "space", "tab", "down", "shift+tab", "return"}) {
        ASSERT_EQ(run_client(wine, screen, {"keys", key, "3"}, &output), 0) << output;
    }
    // The window took them before a press through the tree, which alone counts.
    ASSERT_EQ(run_client(wine, screen, {"press", "4", "1"}, &output), 0) << output;
    ASSERT_EQ(screen.wait_until_shows("1", "1", "0"), "");
    std::string tree;
    ASSERT_EQ(run_client(wine, screen, {"tree"}, &tree), 0) << tree;
    EXPECT_EQ(focused_children(tree), std::vector<std::string>{"4"}) << tree;
}

} // namespace
