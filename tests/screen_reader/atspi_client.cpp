/*
 * Turns libatspi's C calls into owned objects, plain values and exceptions. Announcements reach
 * on_announcement while listen runs GLib's default main context, and gather in heard_ with their
 * time of arrival, so waiting goes through listen rather than a plain sleep. A test finds the game
 * with application, walks down with children, and then reads or presses the objects it got.
 */
#include "screen_reader/atspi_client.hpp"

#include <algorithm>
#include <stdexcept>

namespace {

// A string libatspi hands over, freed; "" where it failed.
std::string taken(gchar* text, GError* error) {
    // Copied before g_free. The null test is needed because a std::string cannot be built from a
    // null pointer.
    std::string result = text != nullptr ? text : "";
    g_free(text);
    // An error given here is dropped. Callers that want it reported pass nullptr and call check
    // afterwards, since an error named in the same argument list could be read before the call has
    // set it.
    if (error != nullptr) {
        g_error_free(error);
    }
    return result;
}

// libatspi's last word on a call that failed.
void check(GError* error, const std::string& what) {
    if (error != nullptr) {
        // Copied first, because g_error_free releases the message too.
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(what + ": " + message);
    }
}

} // namespace

AtspiClient::AtspiClient() {
    atspi_init();
    // The listener keeps this as a bare pointer for the callback, so the client must stay at one
    // address while registered.
    listener_ = atspi_event_listener_new(on_announcement, this, nullptr);
    GError* error = nullptr;
    atspi_event_listener_register(listener_, "object:announcement", &error);
    check(error, "listening for announcements");
}

AtspiClient::~AtspiClient() {
    atspi_event_listener_deregister(listener_, "object:announcement", nullptr);
    g_object_unref(listener_);
}

void AtspiClient::on_announcement(AtspiEvent* event, void* client) {
    const GValue* data = &event->any_data;
    // Events whose data is not a string are dropped, but are freed below all the same.
    if (G_VALUE_HOLDS(data, G_TYPE_STRING)) {
        static_cast<AtspiClient*>(client)->heard_.push_back({Clock::now(), g_value_get_string(data)});
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void AtspiClient::wait_a_little(GameProcess& game, const std::string& what) {
    // Asked before each wait, so that a game that has died ends the test with its output instead
    // of leaving it waiting.
    if (game.has_ended()) {
        throw std::runtime_error("the game ended while waiting for " + what + "; it printed: " + game.output());
    }
    listen(std::chrono::milliseconds{20});
}

void AtspiClient::listen(std::chrono::milliseconds time) {
    const Clock::time_point until = Clock::now() + time;
    do {
        // Does not block, so it handles what is pending and returns. The short sleep afterwards
        // keeps the outer loop from spinning, and the do loop handles events once even for a time
        // of zero.
        while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
        }
        g_usleep(2000);
    } while (Clock::now() < until);
}

AtspiClient::Object AtspiClient::application(const std::string& name, GameProcess& game) {
    Patience patience("the application " + name + " on the accessibility bus");
    for (;;) {
        const Object desktop(atspi_get_desktop(0));
        // Asked for afresh each round, as the game may join the bus at any moment.
        std::vector<Object> running = children(*desktop);
        const auto named = std::find_if(running.begin(), running.end(), [&](const Object& candidate) {
            // A name that cannot be read becomes "" and simply does not match.
            return taken(atspi_accessible_get_name(candidate.get(), nullptr), nullptr) == name;
        });
        if (named != running.end()) {
            // Moved out of the list, which releases the other applications when it goes.
            Object wanted = std::move(*named);
            return wanted;
        }
        wait_a_little(game, name + " on the bus");
        patience.note();
    }
}

std::vector<AtspiClient::Object> AtspiClient::children(AtspiAccessible& object) {
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(&object, &error);
    check(error, "counting children");
    std::vector<Object> found;
    for (gint i = 0; i < count; ++i) {
        Object child(atspi_accessible_get_child_at_index(&object, i, &error));
        check(error, "a child");
        // A null child without an error is skipped, so the result can be shorter than count.
        if (child) {
            found.push_back(std::move(child));
        }
    }
    return found;
}

AtspiClient::Seen AtspiClient::read(AtspiAccessible& object) {
    Seen seen;
    GError* error = nullptr;
    seen.role = atspi_accessible_get_role(&object, &error);
    check(error, "the role");
    seen.name = taken(atspi_accessible_get_name(&object, &error), nullptr);
    check(error, "the name");
    AtspiStateSet* states = atspi_accessible_get_state_set(&object);
    // Both states are required; either one alone reads as disabled.
    seen.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED) != FALSE &&
                   atspi_state_set_contains(states, ATSPI_STATE_SENSITIVE) != FALSE;
    g_object_unref(states);
    // An object without this interface keeps the empty default, as with the text and the action
    // below.
    if (AtspiComponent* component = atspi_accessible_get_component_iface(&object)) {
        AtspiRect* extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
        // Released before check, which may throw.
        g_object_unref(component);
        check(error, "the extents");
        seen.on_screen = {extents->x, extents->y, extents->width, extents->height};
        g_boxed_free(ATSPI_TYPE_RECT, extents);
    }
    if (AtspiText* text = atspi_accessible_get_text_iface(&object)) {
        seen.text = taken(atspi_text_get_text(text, 0, -1, &error), nullptr);
        g_object_unref(text);
        check(error, "the text");
    }
    if (AtspiAction* action = atspi_accessible_get_action_iface(&object)) {
        seen.action = taken(atspi_action_get_action_name(action, 0, &error), nullptr);
        g_object_unref(action);
        check(error, "the action's name");
    }
    seen.children = static_cast<std::size_t>(atspi_accessible_get_child_count(&object, &error));
    check(error, "counting children");
    return seen;
}

void AtspiClient::act(AtspiAccessible& object) {
    AtspiAction* action = atspi_accessible_get_action_iface(&object);
    if (action == nullptr) {
        throw std::runtime_error("no action to do");
    }
    GError* error = nullptr;
    atspi_action_do_action(action, 0, &error);
    g_object_unref(action);
    check(error, "doing the action");
}
