#include "platform/accessibility_status.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Whether a session bus may be there. Without one GLib would look for it by
// starting dbus-launch; a console and the tests' plain X server have none.
bool session_bus_may_be_there() {
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    if (named("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    std::error_code unknown;
    return named("XDG_RUNTIME_DIR") &&
           std::filesystem::exists(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus", unknown);
}

// A call's end. Cancelled only when the status is gone, so that nothing of
// it may be touched; a call that failed leaves no answer: a bus that does not
// answer is a desktop without screen readers.
struct Answer {
    GVariant* reply = nullptr; // owned
    bool cancelled = false;
};

Answer take(GVariant* reply, GError* error) {
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) != FALSE;
    if (error != nullptr) {
        g_error_free(error);
    }
    return {reply, cancelled};
}

Answer answer(GObject* source, GAsyncResult* result) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_finish(static_cast<GDBusConnection*>(static_cast<gpointer>(source)), result, &error);
    return take(reply, error);
}

// Whether a listener registered for `registered` hears `wanted`, such as
// "object:announcement". The registry keeps what libatspi sends, in its own
// spelling ("Object:Announcement:"); a listener for a kind ("Object:", "")
// hears all of it, one for a detail below it a part of it.
bool holds(std::string_view registered, std::string_view wanted) {
    std::string event(registered);
    std::transform(event.begin(), event.end(), event.begin(),
                   [](unsigned char c) { return static_cast<char>(g_ascii_tolower(static_cast<gchar>(c))); });
    while (!event.empty() && event.back() == ':') {
        event.pop_back();
    }
    const auto within = [](std::string_view outer, std::string_view inner) {
        return outer.empty() || inner == outer || (inner.starts_with(outer) && inner[outer.size()] == ':');
    };
    return within(event, wanted) || within(wanted, event);
}

} // namespace

AccessibilityStatus::AccessibilityStatus() {
    if (session_bus_may_be_there()) {
        session_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    }
}

AccessibilityStatus::~AccessibilityStatus() { g_cancellable_cancel(cancellable_.get()); }

void AccessibilityStatus::ask(std::chrono::steady_clock::time_point now) {
    if (!session_ || waiting_ > 0 || connecting_ || now < next_ask_) {
        return;
    }
    next_ask_ = now + std::chrono::seconds{1};
    // No auto start: asking must not start the accessibility bus on a desktop
    // that has it off.
    ++waiting_;
    g_dbus_connection_call(session_.get(), "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll",
                           g_variant_new("(s)", "org.a11y.Status"), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancellable_.get(), on_status, this);
    if (accessibility_bus_) {
        ++waiting_;
        g_dbus_connection_call(accessibility_bus_.get(), "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                               "org.a11y.atspi.Registry", "GetRegisteredEvents", nullptr, G_VARIANT_TYPE("(a(ss))"),
                               G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), on_events, this);
    }
}

void AccessibilityStatus::on_status(GObject* source, GAsyncResult* result, gpointer self) {
    const auto [reply, cancelled] = answer(source, result);
    if (cancelled) {
        return;
    }
    auto& status = *static_cast<AccessibilityStatus*>(self);
    --status.waiting_;
    bool runs = false;
    if (reply != nullptr) {
        GVariant* properties = g_variant_get_child_value(reply, 0);
        gboolean enabled = FALSE;
        gboolean screen_reader = FALSE;
        g_variant_lookup(properties, "IsEnabled", "b", &enabled);
        g_variant_lookup(properties, "ScreenReaderEnabled", "b", &screen_reader);
        runs = enabled != FALSE || screen_reader != FALSE;
        g_variant_unref(properties);
        g_variant_unref(reply);
    }
    status.screen_reader_runs_ = runs;
    if (runs && !status.accessibility_bus_ && !status.connecting_) {
        status.connecting_ = true;
        g_dbus_connection_call(status.session_.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                               nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                               status.cancellable_.get(), on_address, self);
    }
}

void AccessibilityStatus::on_address(GObject* source, GAsyncResult* result, gpointer self) {
    const auto [reply, cancelled] = answer(source, result);
    if (cancelled) {
        return;
    }
    auto& status = *static_cast<AccessibilityStatus*>(self);
    if (reply == nullptr) {
        status.connecting_ = false;
        return;
    }
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    g_dbus_connection_new_for_address(address,
                                      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                      nullptr, status.cancellable_.get(), on_connected, self);
    g_variant_unref(reply);
}

void AccessibilityStatus::on_connected(GObject* /*source*/, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    if (take(nullptr, error).cancelled) {
        return;
    }
    auto& status = *static_cast<AccessibilityStatus*>(self);
    status.accessibility_bus_.reset(connection);
    status.connecting_ = false;
    status.next_ask_ = {}; // the listeners at once
}

void AccessibilityStatus::on_events(GObject* source, GAsyncResult* result, gpointer self) {
    const auto [reply, cancelled] = answer(source, result);
    if (cancelled) {
        return;
    }
    auto& status = *static_cast<AccessibilityStatus*>(self);
    --status.waiting_;
    bool heard = false;
    std::size_t listening_for_activation = 0;
    if (reply != nullptr) {
        GVariantIter* events = nullptr;
        const gchar* listener = nullptr;
        const gchar* event = nullptr;
        g_variant_get(reply, "(a(ss))", &events);
        while (g_variant_iter_next(events, "(&s&s)", &listener, &event) != FALSE) {
            heard = heard || holds(event, "object:announcement");
            listening_for_activation += holds(event, "window:activate") ? 1U : 0U;
        }
        g_variant_iter_free(events);
        g_variant_unref(reply);
    }
    status.announcements_heard_ = heard;
    status.activation_listeners_ = listening_for_activation;
}
