// Linux: the window on the AT-SPI accessibility bus, through ATK and its
// bridge, the way toolkits that draw their own widgets reach Orca. Started
// once the desktop says a screen reader runs; until then a frame costs a turn
// of GLib's main context, and a question on the session bus each second.
// Everything runs on the game's thread: the bridge and the status questions
// talk D-Bus through GLib's default main context, which serve() turns.
#include "platform/screen_readers.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atk-bridge.h>
#include <glib.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app.hpp"
#include "platform/accessibility_status.hpp"
#include "platform/atk_key_event.hpp"
#include "platform/atk_objects.hpp"
#include "queued_press.hpp"
#include "reader_keys.hpp"
#include "screen_reader_feed.hpp"

namespace {

using atk_objects::Kind;

gint characters(const std::string& text) { return static_cast<gint>(g_utf8_strlen(text.c_str(), -1)); }

// The bridge tells of a missing or broken bus in GLib's log, in the default
// domain, which would print: a normal run prints nothing. Criticals, which a
// misused call gives, still go to GLib's handler.
class QuietBridgeLog {
public:
    QuietBridgeLog()
        : id_(g_log_set_handler(nullptr,
                                static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                            G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                                quiet, nullptr)) {}
    ~QuietBridgeLog() { g_log_remove_handler(nullptr, id_); }
    QuietBridgeLog(const QuietBridgeLog&) = delete;
    QuietBridgeLog& operator=(const QuietBridgeLog&) = delete;

private:
    static void quiet(const gchar* /*domain*/, GLogLevelFlags /*level*/, const gchar* /*message*/, gpointer /*data*/) {}
    guint id_;
};

// SDL's event filter, for as long as this lasts.
class EventFilter {
public:
    EventFilter(SDL_EventFilter filter, void* data) {
        SDL_GetEventFilter(&before_, &before_data_);
        SDL_SetEventFilter(filter, data);
    }
    ~EventFilter() { SDL_SetEventFilter(before_, before_data_); }
    EventFilter(const EventFilter&) = delete;
    EventFilter& operator=(const EventFilter&) = delete;

private:
    SDL_EventFilter before_ = nullptr;
    void* before_data_ = nullptr;
};

// The window system's own events, as SDL_SYSWMEVENT, for as long as this lasts.
class WindowSystemEvents {
public:
    WindowSystemEvents() : before_(SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE)) {}
    ~WindowSystemEvents() { SDL_EventState(SDL_SYSWMEVENT, before_); }
    WindowSystemEvents(const WindowSystemEvents&) = delete;
    WindowSystemEvents& operator=(const WindowSystemEvents&) = delete;

private:
    Uint8 before_;
};

// The X display and window under X11; nothing under Wayland.
std::optional<SDL_SysWMinfo> x11_window(SDL_Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

// SDL names a window group that is no window: Wnck then finds no process for
// the game's window, and Orca's mouse review no application. Without a group
// the window leads its own, and carries its process id.
void leave_window_group(const SDL_SysWMinfo& x11) {
    XWMHints* hints = XGetWMHints(x11.info.x11.display, x11.info.x11.window);
    if (hints == nullptr) {
        return;
    }
    hints->flags &= ~WindowGroupHint;
    XSetWMHints(x11.info.x11.display, x11.info.x11.window, hints);
    XFree(hints);
}

} // namespace

// The objects on the bus and what they were last told; made once a screen
// reader runs.
struct Accessible {
    Accessible(const App& game_app, SDL_Window& game_window)
        : app(game_app),
          window(game_window),
          window_area([this] {
              Rect area{0, 0, 0, 0};
              // Under Wayland a window does not know where it is: 0, 0.
              SDL_GetWindowPosition(&window, &area.x, &area.y);
              SDL_GetWindowSize(&window, &area.w, &area.h);
              return area;
          }),
          press([this](const Rect& area) { presses.push_back(area); }),
          feed(game_app.game, game_app.click, game_app.upgrades) {
        for (atk_objects::Node& node : nodes) {
            node.window_area = &window_area;
            node.press = &press;
        }
        nodes[frame_node].area = {0, 0, window_width, window_height};
        objects.push_back(atk_objects::make(Kind::application, "Trullevipp", nodes[0], nullptr));
        objects.push_back(atk_objects::make(Kind::frame, "Trullevipp", nodes[frame_node], objects[0].get()));
        const ReadableWindow& shown = feed.shown();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ReadableItem& offered = shown[i];
            atk_objects::Node& node = nodes[first_item_node + i];
            node.area = offered.area;
            node.enabled = offered.enabled;
            node.text = offered.name;
            objects.push_back(atk_objects::make(offered.role == ReadableItem::Role::label ? Kind::label : Kind::button,
                                                offered.name, node, frame()));
        }
        for (std::size_t i = 0; i < news_notes; ++i) {
            objects.push_back(atk_objects::make(Kind::notification, "", nodes[first_news_node + i], frame()));
        }
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    [[nodiscard]] AtkObject* frame() const { return objects[frame_node].get(); }
    [[nodiscard]] AtkObject* item(std::size_t index) const { return objects[first_item_node + index].get(); }
    [[nodiscard]] AtkObject* news(std::size_t index) const { return objects[first_news_node + index].get(); }
    [[nodiscard]] atk_objects::Node& item_node(std::size_t index) { return nodes[first_item_node + index]; }

    // A key while the window has the focus, as SDL queues it.
    void key(const SDL_KeyboardEvent& event) {
        if (const auto area = feed.act(reader_key(event.keysym))) {
            presses.push_back(*area);
        }
    }

    // What changed since the last frame, told as the bus's events.
    void tell(const ScreenReaderNews& told, bool announcements_heard) {
        const ReadableWindow& shown = feed.shown();
        for (const std::size_t i : told.renamed) {
            atk_objects::Node& changed = item_node(i);
            if (shown[i].role == ReadableItem::Role::label) {
                g_signal_emit_by_name(item(i), "text-remove", 0, characters(changed.text), changed.text.c_str());
                changed.text = shown[i].name;
                g_signal_emit_by_name(item(i), "text-insert", 0, characters(changed.text), changed.text.c_str());
            }
            atk_object_set_name(item(i), shown[i].name.c_str());
        }
        for (const std::size_t i : told.enabled_changed) {
            item_node(i).enabled = shown[i].enabled;
            atk_object_notify_state_change(item(i), ATK_STATE_ENABLED, shown[i].enabled ? TRUE : FALSE);
            atk_object_notify_state_change(item(i), ATK_STATE_SENSITIVE, shown[i].enabled ? TRUE : FALSE);
        }
        if (told.focus_left) {
            item_node(*told.focus_left).focused = false;
            atk_object_notify_state_change(item(*told.focus_left), ATK_STATE_FOCUSED, FALSE);
        }
        if (told.deactivated || told.activated) {
            nodes[frame_node].active = told.activated;
            atk_object_notify_state_change(frame(), ATK_STATE_ACTIVE, told.activated ? TRUE : FALSE);
            g_signal_emit_by_name(frame(), told.activated ? "activate" : "deactivate");
        }
        if (told.focused) {
            item_node(*told.focused).focused = true;
            atk_object_notify_state_change(item(*told.focused), ATK_STATE_FOCUSED, TRUE);
        }
        if (told.said) {
            // Later Orcas hear announcements; Orca 43 a notification shown.
            // Only one of them, so that no screen reader says it twice.
            if (announcements_heard) {
                g_signal_emit_by_name(frame(), "announcement", told.said->c_str());
            } else {
                // Orca reads a notification's name when it comes to the
                // event, which on a busy machine may be seconds later: the
                // notes take turns, so that none is renamed before then.
                next_news = (next_news + 1) % news_notes;
                nodes[first_news_node + next_news].text = *told.said;
                atk_object_set_name(news(next_news), told.said->c_str());
                atk_object_notify_state_change(news(next_news), ATK_STATE_SHOWING, TRUE);
            }
        }
    }

    static constexpr std::size_t frame_node = 1;
    static constexpr std::size_t first_item_node = 2;
    static constexpr std::size_t first_news_node = first_item_node + std::tuple_size_v<ReadableWindow>;
    // News comes at least two seconds apart: one note is renamed six seconds
    // after it was shown at the soonest.
    static constexpr std::size_t news_notes = 3;

    const App& app;
    SDL_Window& window;
    const atk_objects::WindowArea window_area;
    const atk_objects::Press press;
    std::vector<Rect> presses; // asked for since the last frame, by a key or an action
    ScreenReaderFeed feed;
    // Before the objects, which read them until they go.
    std::array<atk_objects::Node, first_news_node + news_notes> nodes{};
    std::vector<atk_objects::ObjectPtr> objects; // the application, the frame, the items, the news notes
    std::size_t next_news = news_notes - 1;      // the note the last news went to
};

struct ScreenReaders::Bridge {
    explicit Bridge(const App& game_app) : app(game_app), window(*game_app.window) {}
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;
    ~Bridge() {
        if (accessible) {
            keys.reset();
            atk_bridge_adaptor_cleanup();
            atk_objects::install_utility(nullptr);
        }
    }

    void start() {
        quiet_log.emplace();
        accessible.emplace(app, window);
        atk_objects::install_utility(accessible->objects.front().get());
        if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
            atk_objects::install_utility(nullptr);
            accessible.reset();
            return;
        }
        if (const auto x11 = x11_window(window)) {
            leave_window_group(*x11);
            window_system_events.emplace();
        }
        keys.emplace(on_event, this);
    }

    // Before SDL queues an event. An X key goes to the screen readers first,
    // as a toolkit hands it them; one they consume goes no further. The rest
    // go on to the game, which drops every key.
    static int on_event(void* data, SDL_Event* event) {
        auto& bridge = *static_cast<Bridge*>(data);
        switch (event->type) {
        case SDL_SYSWMEVENT: {
            XEvent& x = event->syswm.msg->msg.x11.event;
            if (event->syswm.msg->subsystem == SDL_SYSWM_X11 && (x.type == KeyPress || x.type == KeyRelease)) {
                AtkKeyEvent key(x.xkey);
                bridge.key_consumed = atk_objects::hand_key_to_listeners(key.event());
            }
            return 0;
        }
        case SDL_KEYDOWN:
            if (bridge.key_consumed) {
                return 0;
            }
            if (bridge.status.screen_reader_runs()) {
                bridge.accessible->key(event->key);
            }
            return 1;
        case SDL_KEYUP:
            return bridge.key_consumed ? 0 : 1;
        default:
            return 1;
        }
    }

    const App& app;
    SDL_Window& window;
    AccessibilityStatus status;
    std::optional<QuietBridgeLog> quiet_log;
    std::optional<Accessible> accessible;
    std::optional<WindowSystemEvents> window_system_events;
    std::optional<EventFilter> keys;
    bool key_consumed = false; // the last X key event's fate
    bool screen_reader_ran = false;
    std::size_t activation_listeners = 0;
};

ScreenReaders::ScreenReaders(const App& app) : bridge_(std::make_unique<Bridge>(app)) {}

ScreenReaders::~ScreenReaders() = default;

void ScreenReaders::serve() {
    // A call is read in one turn, answered in the next, its reply sent in
    // another: turning until nothing is ready answers it within this frame.
    for (int turns = 0; turns < 16 && g_main_context_iteration(nullptr, FALSE) != FALSE; ++turns) {
    }
    if (bridge_->accessible) {
        // Presses asked for since the last frame, for this frame's event step.
        for (const Rect& area : bridge_->accessible->presses) {
            queue_press(SDL_GetWindowID(&bridge_->window), area.x + area.w / 2, area.y + area.h / 2);
        }
        bridge_->accessible->presses.clear();
    }
}

void ScreenReaders::after_frame(std::chrono::steady_clock::time_point now) {
    Bridge& bridge = *bridge_;
    bridge.status.ask(now);
    const bool runs = bridge.status.screen_reader_runs();
    if (runs && !bridge.accessible) {
        bridge.start();
    }
    if (!bridge.accessible) {
        return;
    }
    Accessible& accessible = *bridge.accessible;
    // A screen reader that starts now has yet to hear where the focus is.
    const std::size_t listeners = bridge.status.activation_listeners();
    if ((runs && !bridge.screen_reader_ran) || listeners > bridge.activation_listeners) {
        accessible.feed.tell_again();
    }
    bridge.screen_reader_ran = runs;
    bridge.activation_listeners = listeners;
    const bool has_focus = (SDL_GetWindowFlags(&bridge.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    accessible.tell(accessible.feed.update(bridge.app.game, has_focus, now), bridge.status.announcements_heard());
}
