#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstddef>
#include <memory>

// What the desktop says of its screen readers, asked again every second on
// GLib's default main context, which the bridge turns between frames (the
// accessibility bus of Debian 12 tells no change of its status):
// - whether one runs: org.a11y.Status's IsEnabled, which a screen reader
//   started by hand sets, or ScreenReaderEnabled, a desktop's switch;
// - whether any listens for announcements, as later Orcas do; Orca 43 does
//   not, and hears the news as a notification instead.
// Without a session bus nothing runs, and nothing is asked.
class AccessibilityStatus {
public:
    AccessibilityStatus();
    ~AccessibilityStatus();
    AccessibilityStatus(const AccessibilityStatus&) = delete;
    AccessibilityStatus& operator=(const AccessibilityStatus&) = delete;

    // Asks again, unless it asked less than a second ago or still waits.
    void ask(std::chrono::steady_clock::time_point now);

    [[nodiscard]] bool screen_reader_runs() const { return screen_reader_runs_; }
    [[nodiscard]] bool announcements_heard() const { return announcements_heard_; }
    // How many listen for a window's activation: one more is a screen reader
    // that started and has yet to hear which window is active.
    [[nodiscard]] std::size_t activation_listeners() const { return activation_listeners_; }

private:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    template <typename T> using Owned = std::unique_ptr<T, Unref>;

    static void on_status(GObject* source, GAsyncResult* result, gpointer self);
    static void on_address(GObject* source, GAsyncResult* result, gpointer self);
    static void on_connected(GObject* source, GAsyncResult* result, gpointer self);
    static void on_events(GObject* source, GAsyncResult* result, gpointer self);

    Owned<GCancellable> cancellable_{g_cancellable_new()}; // cancelled first when this goes
    Owned<GDBusConnection> session_;
    Owned<GDBusConnection> accessibility_bus_;
    int waiting_ = 0; // calls asked and not answered yet
    bool connecting_ = false;
    std::chrono::steady_clock::time_point next_ask_{};
    bool screen_reader_runs_ = false;
    bool announcements_heard_ = false;
    std::size_t activation_listeners_ = 0;
};
