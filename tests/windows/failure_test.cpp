// A start-up failure on Windows, where a GUI program's stderr reaches nobody:
// the reason shows in a message box on the screen, and the game ends with a
// failure status once the player dismisses it.
#include <gtest/gtest.h>

// After gtest, whose own None Xlib would replace.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "game_launch.hpp"
#include "harness/desktop.hpp"
#include "harness/patience.hpp"
#include "harness/x_window.hpp"
#include "harness/xvfb.hpp"

namespace {

void press_key(Display& display, Window window, KeySym key) {
    XSetInputFocus(&display, window, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(&display, key);
    XTestFakeKeyEvent(&display, code, True, CurrentTime);
    XTestFakeKeyEvent(&display, code, False, CurrentTime);
    XSync(&display, False);
}

TEST(WindowsFailure, WithNoFontAtAllTheReasonShowsInAMessageBoxAndTheGameEndsWithFailure) {
    Xvfb xvfb;
    // A prefix with no font at all: not one face the game could draw with.
    const GameLaunch launch = windows_launch(windows_game().value(), {}, "", "");
    GameProcess::Variables environment = launch.environment_to_start();
    environment.emplace_back("DISPLAY", xvfb.display());
    GameProcess game(environment, {}, launch.command());
    const DisplayPtr display = open_display(xvfb.display());

    // The game's own window may show for a moment before the lookup fails,
    // so the box is looked for by what it is: a dialog box with the game's title.
    // A box may be found before its texts are in it: looked at again until
    // they are, however long that takes, while the game runs.
    std::string texts;
    Patience patience("the message box");
    while (launch.wine()->run({TRULLEVIPP_WINDOWS_TOOLS "/dialog_text.exe", "Trullevipp"}, &texts,
                              {{"DISPLAY", xvfb.display()}}) != 0 ||
           texts.empty()) {
        ASSERT_FALSE(game.has_ended()) << "no message box; the game ended with " << game.exit_status()
                                       << " and printed: " << game.output();
        patience.note();
        std::this_thread::sleep_for(std::chrono::milliseconds{100});
    }
    EXPECT_EQ(texts, "no font: neither Comic Sans MS, Comic Neue nor any sans-serif face is installed\r\nOK\r\n");

    // It is a window on the display, the only one the game has left.
    const Window box = wait_for_window_of(*display, game);
    EXPECT_EQ(utf8_title(*display, box), "Trullevipp");
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display.get(), box, &attributes), 0);
    EXPECT_LT(attributes.width, 800) << "the game's window, not the box";

    // A game that did not wait for the player would end meanwhile; a slow
    // machine can only let such a game pass, never fail one that waits.
    std::this_thread::sleep_for(std::chrono::milliseconds{500});
    EXPECT_FALSE(game.has_ended()) << "the game ended before the box was dismissed";
    press_key(*display, box, XK_Return);
    EXPECT_EQ(game.exit_status(), 1);
}

} // namespace
