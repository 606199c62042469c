#pragma once

#include <X11/Xlib.h>
#include <atk/atk.h>

#include <string>

// An X key event as GTK hands it to ATK's key listeners: the X keysym that
// screen readers match their commands on (not SDL's key code), the hardware
// code, the modifiers, and the key's text when it writes a visible character,
// else the keysym's name ("Tab", "KP_Up").
class AtkKeyEvent {
public:
    explicit AtkKeyEvent(XKeyEvent& key);
    AtkKeyEvent(const AtkKeyEvent&) = delete; // the event points into text_
    AtkKeyEvent& operator=(const AtkKeyEvent&) = delete;

    // Valid for as long as this lasts.
    AtkKeyEventStruct& event() { return event_; }

private:
    std::string text_;
    AtkKeyEventStruct event_{};
};
