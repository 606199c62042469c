#pragma once

#include <sys/types.h>

#include <string>

// A D-Bus session bus of the test's own, with the accessibility bus that it
// starts on demand, as a desktop session has them. Named in this process's
// environment, so that the game started after it and the test's own AT-SPI
// client both find it; the variable is put back, and every process the bus
// started ends, when it goes.
class SessionBus {
public:
    // Throws when dbus-daemon cannot start.
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    [[nodiscard]] const std::string& address() const { return address_; }

    // Sets a property of the accessibility bus's status, such as
    // "ScreenReaderEnabled", as a screen reader does when it starts; this
    // starts the accessibility bus if it is not running yet.
    void set_accessibility_status(const std::string& property, bool value) const;

private:
    pid_t daemon_ = -1; // leads a process group of its own, with what it starts
    std::string address_;
    std::string address_before_;
    bool had_address_before_ = false;
};
