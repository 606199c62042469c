// Linux: the window on the AT-SPI accessibility bus, through ATK and its
// bridge, the way toolkits that draw their own widgets reach Orca. The bridge
// talks D-Bus through GLib's default main context, which serve() turns
// between frames on the game's thread.
#include "platform/screen_readers.hpp"

#include <SDL.h>
#include <atk-bridge.h>
#include <glib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app.hpp"
#include "platform/atk_objects.hpp"
#include "queued_press.hpp"
#include "screen_reader_view.hpp"
#include "spoken_news.hpp"
#include "status_panel.hpp"

namespace {

using atk_objects::Kind;

// Whether a bus the bridge could reach may be there: a session bus, or the
// accessibility bus named. Without one (a console, the tests' plain X
// server) the bridge is not started: it would only fail, after a search.
bool bus_may_be_there() {
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    if (named("DBUS_SESSION_BUS_ADDRESS") || named("AT_SPI_BUS_ADDRESS")) {
        return true;
    }
    std::error_code unknown;
    return named("XDG_RUNTIME_DIR") &&
           std::filesystem::exists(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus", unknown);
}

gint characters(const std::string& text) { return static_cast<gint>(g_utf8_strlen(text.c_str(), -1)); }

// The bridge and GLib tell of a missing or broken bus in GLib's log, which
// would print: a normal run prints nothing.
void quiet(const gchar* /*domain*/, GLogLevelFlags /*level*/, const gchar* /*message*/, gpointer /*data*/) {}

} // namespace

struct ScreenReaders::Bridge {
    explicit Bridge(const App& game_app)
        : app(game_app),
          window(*game_app.window),
          window_area([this] {
              Rect area{0, 0, 0, 0};
              // Under Wayland a window does not know where it is: 0, 0.
              SDL_GetWindowPosition(&window, &area.x, &area.y);
              SDL_GetWindowSize(&window, &area.w, &area.h);
              return area;
          }),
          press([this](const Rect& area) {
              queue_press(SDL_GetWindowID(&window), area.x + area.w / 2, area.y + area.h / 2);
          }),
          shown(readable_window(game_app)) {
        for (atk_objects::Node& node : nodes) {
            node.window_area = &window_area;
            node.press = &press;
        }
        nodes[frame_node].area = {0, 0, window_width, window_height};
        objects.push_back(atk_objects::make(Kind::application, "Trullevipp", nodes[0], nullptr));
        objects.push_back(atk_objects::make(Kind::frame, "Trullevipp", nodes[frame_node], objects[0].get()));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ReadableItem& offered = shown[i];
            atk_objects::Node& node = nodes[first_item_node + i];
            node.area = offered.area;
            node.enabled = offered.enabled;
            node.text = offered.name;
            objects.push_back(atk_objects::make(offered.role == ReadableItem::Role::label ? Kind::label : Kind::button,
                                                offered.name, node, objects[frame_node].get()));
        }
        news.panel(status_lines(game_app.game));
        points = game_app.game.points;
        per_click = game_app.game.per_click;
        auto_click = game_app.game.auto_click;
    }
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;
    ~Bridge() { atk_objects::install_utility(nullptr); }

    [[nodiscard]] AtkObject* frame() const { return objects[frame_node].get(); }
    [[nodiscard]] AtkObject* item(std::size_t index) const { return objects[first_item_node + index].get(); }

    // What changed since the last frame, told as the bus's events.
    void follow(SpokenNews::Clock::time_point now) {
        const bool has_focus = (SDL_GetWindowFlags(&window) & SDL_WINDOW_INPUT_FOCUS) != 0;
        if (has_focus != focused) {
            focused = has_focus;
            atk_object_notify_state_change(frame(), ATK_STATE_ACTIVE, focused ? TRUE : FALSE);
            g_signal_emit_by_name(frame(), focused ? "activate" : "deactivate");
        }
        // The texts and states follow the counters alone.
        const Game& game = app.game;
        if (game.points != points || game.per_click != per_click || game.auto_click != auto_click) {
            points = game.points;
            per_click = game.per_click;
            auto_click = game.auto_click;
            tell(readable_window(app));
            news.panel(status_lines(game));
        }
        if (const std::optional<std::string> text = news.due(now)) {
            g_signal_emit_by_name(frame(), "announcement", text->c_str());
        }
    }

    void tell(const ReadableWindow& now_shown) {
        for (std::size_t i = 0; i < now_shown.size(); ++i) {
            const ReadableItem& was = shown[i];
            const ReadableItem& is = now_shown[i];
            atk_objects::Node& node = nodes[first_item_node + i];
            if (is.name != was.name) {
                if (is.role == ReadableItem::Role::label) {
                    g_signal_emit_by_name(item(i), "text-remove", 0, characters(node.text), node.text.c_str());
                    node.text = is.name;
                    g_signal_emit_by_name(item(i), "text-insert", 0, characters(node.text), node.text.c_str());
                }
                atk_object_set_name(item(i), is.name.c_str());
            }
            if (is.enabled != was.enabled) {
                node.enabled = is.enabled;
                atk_object_notify_state_change(item(i), ATK_STATE_ENABLED, is.enabled ? TRUE : FALSE);
                atk_object_notify_state_change(item(i), ATK_STATE_SENSITIVE, is.enabled ? TRUE : FALSE);
            }
        }
        shown = now_shown;
    }

    static constexpr std::size_t frame_node = 1;
    static constexpr std::size_t first_item_node = 2;

    const App& app;
    SDL_Window& window;
    const atk_objects::WindowArea window_area;
    const atk_objects::Press press;
    ReadableWindow shown;
    // Before the objects, which read them until they go.
    std::array<atk_objects::Node, first_item_node + std::tuple_size_v<ReadableWindow>> nodes{};
    std::vector<atk_objects::ObjectPtr> objects; // the application, the frame, the items
    SpokenNews news;
    bool focused = false;
    // The counters the texts were last told with.
    Counter points;
    Counter per_click;
    Counter auto_click;
};

ScreenReaders::ScreenReaders(const App& app) {
    if (!bus_may_be_there()) {
        return;
    }
    g_log_set_default_handler(quiet, nullptr);
    bridge_ = std::make_unique<Bridge>(app);
    atk_objects::install_utility(bridge_->objects.front().get());
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        bridge_.reset();
    }
}

ScreenReaders::~ScreenReaders() {
    if (bridge_) {
        atk_bridge_adaptor_cleanup();
    }
}

void ScreenReaders::serve() {
    if (!bridge_) {
        return;
    }
    // A call is read in one turn, answered in the next, its reply sent in
    // another: turning until nothing is ready answers it within this frame.
    for (int turns = 0; turns < 16 && g_main_context_iteration(nullptr, FALSE) != FALSE; ++turns) {
    }
}

void ScreenReaders::after_frame(std::chrono::steady_clock::time_point now) {
    if (bridge_) {
        bridge_->follow(now);
    }
}
