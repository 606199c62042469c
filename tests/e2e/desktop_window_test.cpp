// The game's window as a desktop sees it: what a window manager reads from it,
// and how the game ends when the desktop asks it to.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include "game_on_screen.hpp"
#include "harness/desktop.hpp"

namespace {

TEST(DesktopWindow, IsTitledTrullevippFixedAt800x600WithABlackIcon) {
    GameOnScreen screen;
    Display& display = screen.display();
    const Window window = screen.window();

    EXPECT_EQ(utf8_title(display, window), "Trullevipp");
    EXPECT_EQ(legacy_title(display, window), "Trullevipp");

    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(&display, window, &attributes), 0);
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);

    // Not resizable: the window manager is told a minimum and a maximum that agree.
    const auto limits = size_limits(display, window);
    ASSERT_TRUE(limits) << "no minimum and maximum size hints";
    EXPECT_EQ(limits->min_width, 800);
    EXPECT_EQ(limits->min_height, 600);
    EXPECT_EQ(limits->max_width, 800);
    EXPECT_EQ(limits->max_height, 600);

    // Windows scales a window's icon to its own icon size before any desktop sees it.
    const unsigned long icon_width = windows_game() ? 32 : 800;
    const unsigned long icon_height = windows_game() ? 32 : 600;
    const auto all_icons = icons(display, window);
    ASSERT_EQ(all_icons.size(), 1U);
    const Icon& icon = all_icons.front();
    EXPECT_EQ(icon.width, icon_width);
    EXPECT_EQ(icon.height, icon_height);
    ASSERT_EQ(icon.argb.size(), icon_width * icon_height);
    const auto not_black = std::find_if(icon.argb.begin(), icon.argb.end(),
                                        [](unsigned long pixel) { return (pixel & 0xFFFFFFFFUL) != 0xFF000000UL; });
    if (not_black != icon.argb.end()) {
        ADD_FAILURE() << "icon pixel " << (not_black - icon.argb.begin()) << " is 0x" << std::hex << *not_black
                      << ", not opaque black";
    }
}

struct Ending {
    const char* name;
    void (*ask)(GameOnScreen& screen);
    bool unix_signal;
};

const Ending endings[] = {
    {"the window manager's close request",
     [](GameOnScreen& screen) {
         ASSERT_TRUE(takes_close_requests(screen.display(), screen.window()));
         request_close(screen.display(), screen.window());
     },
     false},
    {"SIGTERM", [](GameOnScreen& screen) { screen.game().send(SIGTERM); }, true},
    {"SIGINT", [](GameOnScreen& screen) { screen.game().send(SIGINT); }, true},
};

TEST(DesktopWindow, EndsWithStatusZeroAndPrintsNothing) {
    for (const Ending& ending : endings) {
        if (ending.unix_signal && windows_game()) {
            continue; // a Windows program is closed through its window, never by a Unix signal
        }
        GameOnScreen screen;
        ending.ask(screen);
        EXPECT_EQ(screen.game().exit_status(), 0) << "after " << ending.name;
        EXPECT_EQ(screen.game().output(), "") << "after " << ending.name;
    }
}

} // namespace
