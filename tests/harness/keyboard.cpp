/*
 * Turns a chord such as "Shift+Tab" into key events sent through XTEST. The names are first
 * translated into key codes by the server's keyboard map, then the events are sent in one go and
 * synchronised.
 */
#include "keyboard.hpp"

#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <vector>

#include "x_window.hpp"

Keyboard::Keyboard(Display& display) : display_(display) { require_xtest(display_); }

KeyCode Keyboard::code_of(const std::string& name) const {
    const KeySym symbol = XStringToKeysym(name.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(&display_, symbol);
    if (code == 0) {
        throw std::runtime_error("no key for '" + name + "' in the X server's keyboard map");
    }
    return code;
}

void Keyboard::type(const std::string& chord) {
    std::vector<KeyCode> held;
    std::string::size_type start = 0;
    // For "Shift+Tab" the sign is found at 5, "Shift" becomes "Shift_L", and the rest from 6 on is
    // the key.
    for (std::string::size_type plus = chord.find('+'); plus != std::string::npos && plus > start;
         plus = chord.find('+', start)) {
        std::string modifier = chord.substr(start, plus - start);
        held.push_back(code_of(modifier == "Shift" ? "Shift_L" : modifier == "Control" ? "Control_L" : modifier));
        start = plus + 1;
    }
    // Looked up before any event is sent, so an unknown name throws without leaving a modifier
    // held down.
    const KeyCode key = code_of(chord.substr(start));
    for (const KeyCode code : held) {
        XTestFakeKeyEvent(&display_, code, True, CurrentTime);
    }
    XTestFakeKeyEvent(&display_, key, True, CurrentTime);
    XTestFakeKeyEvent(&display_, key, False, CurrentTime);
    for (auto left = held.size(); left > 0; --left) {
        XTestFakeKeyEvent(&display_, held[left - 1], False, CurrentTime);
    }
    XSync(&display_, False);
    ++typed_;
}
