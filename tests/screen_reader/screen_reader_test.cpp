// The real game in a real window, read and played as a screen reader does it:
// on a session bus of the test's own with the accessibility bus on it and a
// screen reader marked as running, found there through libatspi, pressed
// through its buttons' "click", and its window compared pixel for pixel with
// the frame its counters should show.
#include <gtest/gtest.h>
// After GoogleTest, whose names X11's macros (None, Bool) would replace.
#include <X11/Xlib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "expected_upgrades.hpp"
#include "game_on_screen.hpp"
#include "harness/mouse.hpp"
#include "screen_reader/atspi_client.hpp"
#include "screen_reader/session_bus.hpp"

namespace {

using namespace std::chrono_literals;
using Object = AtspiClient::Object;

struct Expected {
    AtspiRole role;
    std::string name;
    Rect area; // in the window
    bool enabled;
};

// The window at the start, in reading order.
std::vector<Expected> at_the_start() {
    std::vector<Expected> items{
        {ATSPI_ROLE_LABEL, "poäng: 0", {10, 10, 350, 40}, true},
        {ATSPI_ROLE_LABEL, "per klick: 1", {10, 50, 350, 40}, true},
        {ATSPI_ROLE_LABEL, "auto klick: 0", {10, 90, 350, 40}, true},
        {ATSPI_ROLE_PUSH_BUTTON, "klicka för poäng", {368, 268, 64, 64}, true},
    };
    std::transform(expected_upgrades.begin(), expected_upgrades.end(), std::back_inserter(items),
                   [](const ExpectedUpgrade& upgrade) {
                       return Expected{ATSPI_ROLE_PUSH_BUTTON, upgrade.name(), upgrade.area, false};
                   });
    return items;
}

// Where the window's top left pixel is on the screen, as the X server says.
Rect window_on_screen(GameOnScreen& screen) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(&screen.display(), screen.window(), DefaultRootWindow(&screen.display()), 0, 0, &x, &y,
                          &child);
    return {x, y, 800, 600};
}

class ScreenReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bus = std::make_unique<SessionBus>();
        bus->set_accessibility_status("IsEnabled", true);
        bus->set_accessibility_status("ScreenReaderEnabled", true);
        client = std::make_unique<AtspiClient>();
    }
    static void TearDownTestSuite() {
        client.reset();
        bus.reset();
    }

    // The frame of the game's application, and the objects it holds.
    std::vector<Object> items_of(GameOnScreen& screen, AtspiClient::Seen* frame = nullptr) const {
        const Object application = client->application("Trullevipp", screen.game());
        std::vector<Object> frames = AtspiClient::children(*application);
        if (frames.size() != 1) {
            throw std::runtime_error("the application holds " + std::to_string(frames.size()) + " objects, not 1");
        }
        if (frame != nullptr) {
            *frame = AtspiClient::read(*frames.front());
        }
        return AtspiClient::children(*frames.front());
    }

    static std::unique_ptr<SessionBus> bus;
    static std::unique_ptr<AtspiClient> client;
};

std::unique_ptr<SessionBus> ScreenReader::bus;
std::unique_ptr<AtspiClient> ScreenReader::client;

TEST_F(ScreenReader, FindsTheWindowsTextsAndButtonsWhereTheWindowShowsThem) {
    GameOnScreen screen;
    AtspiClient::Seen frame;
    const std::vector<Object> items = items_of(screen, &frame);
    const Rect window = window_on_screen(screen);
    EXPECT_EQ(frame.role, ATSPI_ROLE_FRAME);
    EXPECT_EQ(frame.name, "Trullevipp");
    EXPECT_EQ(frame.on_screen, window);

    const std::vector<Expected> expected = at_the_start();
    ASSERT_EQ(items.size(), expected.size() + 3) << "the window's items and the news notes";
    for (std::size_t note = expected.size(); note < items.size(); ++note) {
        EXPECT_EQ(AtspiClient::read(*items[note]).role, ATSPI_ROLE_NOTIFICATION);
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const AtspiClient::Seen seen = AtspiClient::read(*items[i]);
        const Expected& wanted = expected[i];
        SCOPED_TRACE(wanted.name);
        EXPECT_EQ(seen.role, wanted.role);
        EXPECT_EQ(seen.name, wanted.name);
        EXPECT_EQ(seen.enabled, wanted.enabled);
        const Rect on_screen{window.x + wanted.area.x, window.y + wanted.area.y, wanted.area.w, wanted.area.h};
        EXPECT_EQ(seen.on_screen, on_screen);
        if (wanted.role == ATSPI_ROLE_LABEL) {
            EXPECT_EQ(seen.text, wanted.name);
        } else {
            EXPECT_EQ(seen.action, "click");
        }
    }
}

// Presses through the buttons' "click", with a player's mouse beside them:
// each counts as a mouse press at the button's centre, the window shows
// exactly the frame of those counters, the texts say what it shows, and the
// news comes no oftener than it can be said, and not at all while idle.
TEST_F(ScreenReader, PressesThroughClickAndTheMouseBesideThemPlayExactly) {
    GameOnScreen screen;
    Mouse mouse(screen.display(), screen.window());
    const std::vector<Object> items = items_of(screen);
    AtspiAccessible& target = *items[3];
    AtspiAccessible& first_upgrade = *items[4];
    const auto first_heard = client->announcements().size();
    const auto started = AtspiClient::Clock::now();

    for (int press = 1; press <= 60; ++press) {
        AtspiClient::act(target);
        if (press % 10 == 0) {
            mouse.click(400, 300);
            mouse.flush();
        }
    }
    ASSERT_EQ(screen.wait_until_shows("66", "1", "0"), "") << "60 presses through click and 6 of the mouse";
    EXPECT_TRUE(AtspiClient::read(first_upgrade).enabled) << "66 points afford the first upgrade";

    AtspiClient::act(first_upgrade);
    ASSERT_EQ(screen.wait_until_shows("16", "2", "0"), "") << "the first upgrade bought through click";
    mouse.click(400, 300);
    mouse.flush();
    ASSERT_EQ(screen.wait_until_shows("18", "2", "0"), "") << "a mouse press after it earns 2";

    const char* lines[] = {"poäng: 18", "per klick: 2", "auto klick: 0"};
    for (std::size_t line = 0; line < 3; ++line) {
        EXPECT_EQ(AtspiClient::read(*items[line]).text, lines[line]);
        EXPECT_EQ(AtspiClient::read(*items[line]).name, lines[line]);
    }
    EXPECT_FALSE(AtspiClient::read(first_upgrade).enabled) << "18 points do not";

    // The news ends with the points as they stand, and tells the purchase.
    const auto& heard = client->announcements();
    client->listen_until([&] { return heard.size() > first_heard && heard.back().text.ends_with("poäng: 18"); },
                         screen.game(), "the news of the points as they stand");
    const std::vector<AtspiClient::Heard> news(heard.begin() + static_cast<std::ptrdiff_t>(first_heard), heard.end());
    std::string told;
    for (const auto& item : news) {
        told += "\n  " + item.text;
    }
    EXPECT_TRUE(std::any_of(news.begin(), news.end(), [](const auto& item) {
        return item.text.rfind("köpt: per klick: 2, poäng: ", 0) == 0;
    })) << told;
    // 68 changes of the counters, told at most once in two seconds. Timed
    // here, from before the first press to the last news heard, the run holds
    // the game's own time from its first news to its last, whatever the
    // bus's delays.
    const double seconds = std::chrono::duration<double>(news.back().at - started).count();
    EXPECT_LE(static_cast<double>(news.size()), 2.0 + seconds / 2.0) << "in " << seconds << " s:" << told;
    client->listen(2500ms);
    EXPECT_EQ(heard.size(), first_heard + news.size()) << "news while idle";

    screen.game().send(SIGTERM);
    EXPECT_EQ(screen.game().exit_status(), 0);
    EXPECT_EQ(screen.game().output(), "");
}

// A desktop with the bus but no screen reader: the game is not on the
// accessibility bus and plays as ever; once a screen reader starts, as Orca
// started by hand does (it sets IsEnabled alone), the game is found there.
TEST_F(ScreenReader, IsOnTheBusOnlyOnceAScreenReaderRunsEvenOneStartedAfterTheGame) {
    bus->set_accessibility_status("ScreenReaderEnabled", false);
    bus->set_accessibility_status("IsEnabled", false);
    GameOnScreen screen;
    Mouse mouse(screen.display(), screen.window());
    for (int press = 0; press < 3; ++press) {
        mouse.click(400, 300);
    }
    mouse.flush();
    ASSERT_EQ(screen.wait_until_shows("3", "1", "0"), "");
    // The game asks every second: more than two of them.
    client->listen(2500ms);
    const Object desktop(atspi_get_desktop(0));
    for (const Object& application : AtspiClient::children(*desktop)) {
        EXPECT_NE(AtspiClient::read(*application).name, "Trullevipp") << "on the bus without a screen reader";
    }

    bus->set_accessibility_status("IsEnabled", true);
    const std::vector<Object> items = items_of(screen);
    EXPECT_EQ(AtspiClient::read(*items[0]).text, "poäng: 3");
    bus->set_accessibility_status("ScreenReaderEnabled", true);

    screen.game().send(SIGTERM);
    EXPECT_EQ(screen.game().exit_status(), 0);
    EXPECT_EQ(screen.game().output(), "");
}

// A desktop without a session bus: the game plays as ever and prints nothing.
TEST_F(ScreenReader, WithoutABusTheGamePlaysAsEverAndPrintsNothing) {
    GameOnScreen screen({{"DBUS_SESSION_BUS_ADDRESS", ""}, {"AT_SPI_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", ""}});
    Mouse mouse(screen.display(), screen.window());
    for (int press = 0; press < 3; ++press) {
        mouse.click(400, 300);
    }
    mouse.flush();
    ASSERT_EQ(screen.wait_until_shows("3", "1", "0"), "");
    screen.game().send(SIGTERM);
    EXPECT_EQ(screen.game().exit_status(), 0);
    EXPECT_EQ(screen.game().output(), "");
}

} // namespace
