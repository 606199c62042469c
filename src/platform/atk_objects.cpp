#include "platform/atk_objects.hpp"

#include <SDL.h>
#include <glib-object.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

using atk_objects::Node;

// Every type below has this one instance layout; they differ in the ATK
// interfaces they implement.
struct TrullevippObject {
    AtkObject parent_instance;
    Node* node;
};

Node& node(gpointer object) { return *static_cast<TrullevippObject*>(object)->node; }

// ATK's own class, whose functions the ones here add to.
AtkObjectClass* atk_object_class = nullptr;

// A type of object: a subclass of `parent` that adds no fields to the class
// and the one above to the instance. Registered by hand rather than with
// GLib's type macros, whose C casts C++ warns about.
GType register_type(GType parent, const char* name, GClassInitFunc class_init = nullptr) {
    GTypeQuery parent_sizes{};
    g_type_query(parent, &parent_sizes);
    return g_type_register_static_simple(parent, g_intern_static_string(name), parent_sizes.class_size, class_init,
                                         sizeof(TrullevippObject), nullptr, GTypeFlags{});
}

void add_interface(GType type, GType interface, GInterfaceInitFunc init) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, interface, &info);
}

gint n_children(AtkObject* object) { return static_cast<gint>(node(object).children.size()); }

AtkObject* ref_child(AtkObject* object, gint index) {
    const auto& children = node(object).children;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
        return nullptr;
    }
    return static_cast<AtkObject*>(g_object_ref(children[static_cast<std::size_t>(index)]));
}

gint index_in_parent(AtkObject* object) {
    AtkObject* parent = atk_object_get_parent(object);
    if (parent == nullptr) {
        return -1;
    }
    const auto& siblings = node(parent).children;
    const auto found = std::find(siblings.begin(), siblings.end(), object);
    return found == siblings.end() ? -1 : static_cast<gint>(found - siblings.begin());
}

AtkStateSet* ref_state_set(AtkObject* object) {
    AtkStateSet* states = atk_object_class->ref_state_set(object);
    if (atk_object_get_role(object) == ATK_ROLE_APPLICATION) {
        return states;
    }
    const Node& self = node(object);
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
    if (self.enabled) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    // Every button takes the keyboard focus, an unavailable one too, so that
    // a player who cannot see it still hears what it costs.
    if (atk_object_get_role(object) == ATK_ROLE_PUSH_BUTTON) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    }
    if (self.focused) {
        atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    if (self.active) {
        atk_state_set_add_state(states, ATK_STATE_ACTIVE);
    }
    return states;
}

void object_class_init(gpointer type_class, gpointer /*data*/) {
    atk_object_class = static_cast<AtkObjectClass*>(g_type_class_peek(ATK_TYPE_OBJECT));
    auto* object_class = static_cast<AtkObjectClass*>(type_class);
    object_class->get_n_children = n_children;
    object_class->ref_child = ref_child;
    object_class->get_index_in_parent = index_in_parent;
    object_class->ref_state_set = ref_state_set;
}

// Everything in the window: where it is on the screen.
void get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
    const Node& self = node(component);
    Rect area = self.area;
    if (coords == ATK_XY_SCREEN) {
        const Rect window = (*self.window_area)();
        area.x += window.x;
        area.y += window.y;
    }
    // In window and in parent coordinates alike the window's own: every
    // control's parent is the frame, which is the window.
    *x = area.x;
    *y = area.y;
    *width = area.w;
    *height = area.h;
}

AtkLayer get_layer(AtkComponent* component) {
    return atk_object_get_role(static_cast<AtkObject*>(static_cast<gpointer>(component))) == ATK_ROLE_FRAME
               ? ATK_LAYER_WINDOW
               : ATK_LAYER_WIDGET;
}

void component_init(gpointer interface, gpointer /*data*/) {
    auto* component = static_cast<AtkComponentIface*>(interface);
    component->get_extents = get_extents;
    component->get_layer = get_layer;
}

// The frame is the window: screen readers look for AtkWindow there.
void window_init(gpointer /*interface*/, gpointer /*data*/) {}

// A label's text, one line; offsets count characters, an end of -1 is the end.
const std::string& text_of(AtkText* text) { return node(text).text; }
gint character_count(AtkText* text) { return static_cast<gint>(g_utf8_strlen(text_of(text).c_str(), -1)); }

gchar* get_text(AtkText* text, gint start, gint end) {
    const gint length = character_count(text);
    end = end < 0 || end > length ? length : end;
    start = std::clamp(start, 0, end);
    return g_utf8_substring(text_of(text).c_str(), start, end);
}

gunichar character_at(AtkText* text, gint offset) {
    if (offset < 0 || offset >= character_count(text)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(text_of(text).c_str(), offset));
}

gint caret_offset(AtkText* /*text*/) { return 0; }

// A character is itself; any larger piece of a line of one line is all of it.
gchar* string_at(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    const gint length = character_count(text);
    if (granularity != ATK_TEXT_GRANULARITY_CHAR) {
        *start = 0;
        *end = length;
    } else if (offset < 0 || offset >= length) {
        *start = length;
        *end = length;
    } else {
        *start = offset;
        *end = offset + 1;
    }
    return get_text(text, *start, *end);
}

gchar* text_at(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return string_at(text, offset,
                     boundary == ATK_TEXT_BOUNDARY_CHAR ? ATK_TEXT_GRANULARITY_CHAR : ATK_TEXT_GRANULARITY_LINE, start,
                     end);
}

gint n_selections(AtkText* /*text*/) { return 0; }

void text_init(gpointer interface, gpointer /*data*/) {
    auto* text = static_cast<AtkTextIface*>(interface);
    text->get_text = get_text;
    text->get_character_count = character_count;
    text->get_character_at_offset = character_at;
    text->get_caret_offset = caret_offset;
    text->get_string_at_offset = string_at;
    text->get_text_at_offset = text_at;
    text->get_n_selections = n_selections;
}

// The one action, "click": the press at the button's centre, whether or not
// the points afford it, as a mouse press there would be.
gboolean do_action(AtkAction* action, gint index) {
    if (index != 0) {
        return FALSE;
    }
    (*node(action).press)(node(action).area);
    return TRUE;
}
gint n_actions(AtkAction* /*action*/) { return 1; }
const gchar* action_name(AtkAction* /*action*/, gint index) { return index == 0 ? "click" : nullptr; }
const gchar* action_localized_name(AtkAction* /*action*/, gint index) { return index == 0 ? "klicka" : nullptr; }

void action_init(gpointer interface, gpointer /*data*/) {
    auto* action = static_cast<AtkActionIface*>(interface);
    action->do_action = do_action;
    action->get_n_actions = n_actions;
    action->get_name = action_name;
    action->get_localized_name = action_localized_name;
}

// The types, each registered once, when first asked for.
GType object_type() {
    static const GType type = register_type(ATK_TYPE_OBJECT, "TrullevippObject", object_class_init);
    return type;
}

GType widget_type() {
    static const GType type = [] {
        const GType widget = register_type(object_type(), "TrullevippWidget");
        add_interface(widget, ATK_TYPE_COMPONENT, component_init);
        return widget;
    }();
    return type;
}

GType with_interface(const char* name, GType interface, GInterfaceInitFunc init) {
    const GType type = register_type(widget_type(), name);
    add_interface(type, interface, init);
    return type;
}

GType frame_type() {
    static const GType type = with_interface("TrullevippFrame", ATK_TYPE_WINDOW, window_init);
    return type;
}

GType label_type() {
    static const GType type = with_interface("TrullevippLabel", ATK_TYPE_TEXT, text_init);
    return type;
}

GType button_type() {
    static const GType type = with_interface("TrullevippButton", ATK_TYPE_ACTION, action_init);
    return type;
}

GType notification_type() {
    static const GType type = with_interface("TrullevippNotification", ATK_TYPE_TEXT, text_init);
    return type;
}

// ATK's utility class, which has no instance: the root, the toolkit, and the
// hooks through which the bridge hears the objects' signals. It asks for them
// by names such as "Gtk:AtkObject:state-change" (toolkit:type:signal); one of
// another shape ("window:create") is refused with 0, and the bridge then
// listens to AtkWindow's signals itself.
AtkObject* utility_root = nullptr;

struct EmissionHook {
    guint signal_id;
    gulong hook_id;
};
std::map<guint, EmissionHook> emission_hooks;
guint last_listener = 0;

guint hook(GSignalEmissionHook listener, const gchar* signal, GType type) {
    const guint signal_id = g_signal_lookup(signal, type);
    if (signal_id == 0) {
        return 0;
    }
    emission_hooks[++last_listener] = {signal_id, g_signal_add_emission_hook(signal_id, 0, listener, nullptr, nullptr)};
    return last_listener;
}

guint add_global_event_listener(GSignalEmissionHook listener, const gchar* event_type) {
    gchar** parts = g_strsplit(event_type, ":", 3);
    guint id = 0;
    if (g_strv_length(parts) == 3) {
        const GType type = g_type_from_name(parts[1]);
        // A type's signals are known once its class or interface is.
        if (type != 0 && G_TYPE_IS_INTERFACE(type)) {
            gpointer interface = g_type_default_interface_ref(type);
            id = hook(listener, parts[2], type);
            g_type_default_interface_unref(interface);
        } else if (type != 0) {
            gpointer type_class = g_type_class_ref(type);
            id = hook(listener, parts[2], type);
            g_type_class_unref(type_class);
        }
    }
    g_strfreev(parts);
    return id;
}

void remove_global_event_listener(guint id) {
    const auto listened = emission_hooks.find(id);
    if (listened != emission_hooks.end()) {
        g_signal_remove_emission_hook(listened->second.signal_id, listened->second.hook_id);
        emission_hooks.erase(listened);
    }
}

// The toolkit's key snooping: the bridge's listener asks the screen readers,
// which may take the key for themselves.
struct KeyListener {
    AtkKeySnoopFunc listener;
    gpointer data;
};
std::map<guint, KeyListener> key_listeners;
guint last_key_listener = 0;

guint add_key_event_listener(AtkKeySnoopFunc listener, gpointer data) {
    key_listeners[++last_key_listener] = {listener, data};
    return last_key_listener;
}

void remove_key_event_listener(guint id) { key_listeners.erase(id); }

AtkObject* get_root() { return utility_root; }
const gchar* toolkit_name() { return "SDL"; }
const gchar* toolkit_version() {
    static const std::string version = [] {
        SDL_version linked{};
        SDL_GetVersion(&linked);
        return std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." + std::to_string(linked.patch);
    }();
    return version.c_str();
}

} // namespace

namespace atk_objects {

void ObjectUnref::operator()(AtkObject* object) const { g_object_unref(object); }

ObjectPtr make(Kind kind, const std::string& name, Node& node, AtkObject* parent) {
    const GType types[] = {object_type(), frame_type(), label_type(), button_type(), notification_type()};
    const AtkRole roles[] = {ATK_ROLE_APPLICATION, ATK_ROLE_FRAME, ATK_ROLE_LABEL, ATK_ROLE_PUSH_BUTTON,
                             ATK_ROLE_NOTIFICATION};
    const auto index = static_cast<std::size_t>(kind);
    ObjectPtr object(static_cast<AtkObject*>(g_object_new(types[index], nullptr)));
    static_cast<TrullevippObject*>(static_cast<gpointer>(object.get()))->node = &node;
    atk_object_initialize(object.get(), nullptr);
    atk_object_set_role(object.get(), roles[index]);
    atk_object_set_name(object.get(), name.c_str());
    if (parent != nullptr) {
        atk_object_set_parent(object.get(), parent);
        atk_objects::node_of(parent).children.push_back(object.get());
    }
    return object;
}

void install_utility(AtkObject* root) {
    // atk_get_root() and the others call ATK's own utility class, so that is
    // the one to fill in, as GTK does, and to keep: its functions may be
    // called for as long as the program runs.
    auto* utility = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    utility->add_global_event_listener = add_global_event_listener;
    utility->remove_global_event_listener = remove_global_event_listener;
    utility->add_key_event_listener = add_key_event_listener;
    utility->remove_key_event_listener = remove_key_event_listener;
    utility->get_root = get_root;
    utility->get_toolkit_name = toolkit_name;
    utility->get_toolkit_version = toolkit_version;
    utility_root = root;
}

bool hand_key_to_listeners(AtkKeyEventStruct& event) {
    // A copy: a listener may remove itself.
    const auto listeners = key_listeners;
    bool consumed = false;
    for (const auto& [id, key_listener] : listeners) {
        consumed = key_listener.listener(&event, key_listener.data) != FALSE || consumed;
    }
    return consumed;
}

Node& node_of(AtkObject* object) { return node(object); }

} // namespace atk_objects
