#pragma once

#include <X11/Xlib.h>

#include <string>

// The keyboard, driven through the X server's XTEST extension: the keys reach
// whichever window has the input focus exactly as a real keyboard's would.
class Keyboard {
public:
    // Throws when the server lacks XTEST.
    explicit Keyboard(Display& display);

    // Presses and releases a key, by its X keysym name ("Tab", "Return",
    // "KP_Up"), holding the modifiers named before it ("Shift+Tab"), and
    // waits until the server has taken it. Throws on a name the keyboard map
    // does not have.
    void type(const std::string& chord);

    // How many keys type() has typed: a chord counts as one.
    [[nodiscard]] int typed() const { return typed_; }

private:
    [[nodiscard]] KeyCode code_of(const std::string& name) const;

    Display& display_;
    int typed_ = 0;
};
