#pragma once

#include <X11/Xlib.h>

// The mouse, driven through the X server's XTEST extension: the events reach
// the game exactly as a real mouse's would. Positions are in window pixels.
class Mouse {
public:
    // X's own button numbers.
    static constexpr unsigned left = 1;
    static constexpr unsigned middle = 2;
    static constexpr unsigned right = 3;
    static constexpr unsigned wheel_up = 4;
    static constexpr unsigned wheel_down = 5;

    // Throws when the server lacks XTEST.
    Mouse(Display& display, Window window);

    void move_to(int x, int y);
    void press(unsigned button);
    void release(unsigned button);
    // Moves there, presses and releases; queued until flush().
    void click(int x, int y, unsigned button = left);

    // Takes the keyboard focus away from the window and gives it back, as a
    // window manager does when the player switches to the game. (Without a
    // window manager SDL gives its window the focus itself at start-up.)
    void refocus();

    // Sends everything queued and waits until the server has handled it.
    void flush();

private:
    Display& display_;
    Window window_;
    int origin_x_ = 0;
    int origin_y_ = 0;
};
