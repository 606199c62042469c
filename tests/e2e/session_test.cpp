// A scripted session with the real game in a real X window: the mouse is
// driven through the X server, and what the server shows is compared pixel for
// pixel with a frame the test composes from the counters it expects.
#include <gtest/gtest.h>

#include "game_on_screen.hpp"
#include "harness/mouse.hpp"

namespace {

struct Press {
    int x;
    int y;
    unsigned button;
};

void click_all(Mouse& mouse, std::initializer_list<Press> presses) {
    for (const Press& press : presses) {
        mouse.click(press.x, press.y, press.button);
    }
    mouse.flush();
}

TEST(Session, PressesOnTheTargetButtonsAndEverywhereElseAddUpToWhatTheWindowShows) {
    GameOnScreen screen;
    Mouse mouse(screen.display(), screen.window());
    constexpr unsigned left = Mouse::left;
    constexpr unsigned middle = Mouse::middle;
    constexpr unsigned right = Mouse::right;

    // A press that arrives with the window gaining focus: SDL drops it unless
    // the game asks for it to count. SDL only looks within 10 ms of the focus
    // event, so the game is held while both are sent, and then reads them at
    // once. Nothing is left to wait for before the thaw: the server queues the
    // events for the game as it handles the fake input, before the request
    // that ends the flush, and sends every client's queue out together, so
    // they are in the game's socket once the flush returns.
    mouse.move_to(400, 300);
    mouse.flush();
    screen.game().freeze();
    mouse.refocus();
    mouse.press(left);
    mouse.release(left);
    mouse.flush();
    screen.game().thaw();
    ASSERT_EQ(screen.wait_until_shows("1", "1", "0"), "") << "the press that focused the window";

    // The target's corner pixels, with every button.
    click_all(mouse, {{368, 268, right}, {431, 331, middle}, {431, 268, left}, {368, 331, right}});
    ASSERT_EQ(screen.wait_until_shows("5", "1", "0"), "") << "presses on the target's corners";

    // Just outside it. Each group of presses that should change nothing ends
    // with one on the target, so that what the window shows next can only be
    // reached once the game has taken all of them.
    click_all(mouse, {{367, 300, left},
                      {432, 300, right},
                      {400, 267, middle},
                      {400, 332, left},
                      {367, 267, right},
                      {432, 332, middle},
                      {400, 300, left}});
    ASSERT_EQ(screen.wait_until_shows("6", "1", "0"), "") << "presses just outside the target";

    // A burst far faster than the frame rate: every press counts.
    for (int i = 0; i < 300; ++i) {
        mouse.click(400, 300, left);
    }
    mouse.flush();
    ASSERT_EQ(screen.wait_until_shows("306", "1", "0"), "") << "a burst of 300 presses";

    // Wheel turns are no presses, on the target or anywhere. And with enough
    // for the first two buttons, presses next to them buy nothing: the gaps
    // between the buttons, the column left of them, below the last one, the
    // window's corner and the status panel's text.
    click_all(mouse, {{400, 300, Mouse::wheel_up},
                      {400, 300, Mouse::wheel_down},
                      {700, 40, Mouse::wheel_up},
                      {700, 120, Mouse::wheel_down},
                      {700, 80, left},
                      {700, 89, right},
                      {799, 160, middle},
                      {640, 169, left},
                      {639, 40, left},
                      {639, 120, right},
                      {640, 560, left},
                      {799, 599, middle},
                      {20, 25, left},
                      {30, 65, right},
                      {30, 105, middle},
                      {400, 300, left}});
    ASSERT_EQ(screen.wait_until_shows("307", "1", "0"), "") << "wheel turns and presses that hit nothing";

    // A purchase on the first button's bottom-right pixel; then presses on
    // buttons that cost more than what is left; then the target, now worth 2.
    click_all(mouse, {{799, 79, right}, {640, 170, left}, {799, 559, left}, {400, 300, middle}});
    EXPECT_EQ(screen.wait_until_shows("259", "2", "0"), "") << "a purchase, two that cost too much, a press";
}

} // namespace
