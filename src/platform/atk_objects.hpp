#pragma once

#include <atk/atk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry.hpp"

// The objects ATK's bridge puts on the accessibility bus: an application
// holding a frame, which holds labels (with their text), push buttons (with
// the action "click") and a notification (the news, with its text). A toolkit that is not GTK makes them as GObject
// types of its own; ATK and its bridge ask them through class functions.
namespace atk_objects {

// Where the window's client area is on the screen, for the objects' extents.
using WindowArea = std::function<Rect()>;
// A button's action: the press at the centre of `area`, in window pixels.
using Press = std::function<void(const Rect& area)>;

// What one object is, read by the GObject functions; owned beside its object.
struct Node {
    Rect area; // in window pixels; the frame's is the whole window
    bool enabled = true;
    bool focused = false; // a button's, while it holds the keyboard focus
    bool active = false;  // the frame's, while the window has the input focus
    std::string text;     // a label's or the notification's
    std::vector<AtkObject*> children;
    const WindowArea* window_area = nullptr;
    const Press* press = nullptr;
};

struct ObjectUnref {
    void operator()(AtkObject* object) const;
};
using ObjectPtr = std::unique_ptr<AtkObject, ObjectUnref>;

enum class Kind { application, frame, label, button, notification };

// A new object of `kind` named `name`, reading `node`, which must outlive it.
// A parent given gets it as its last child.
ObjectPtr make(Kind kind, const std::string& name, Node& node, AtkObject* parent);

// What ATK's utility class answers: the root of the bus's tree for this
// program (nothing when null), and the toolkit's name and version.
void install_utility(AtkObject* root);

// Hands a key event to the key listeners that the bridge added to ATK's
// utility class, as a toolkit does before its own widgets see the key; true
// when one of them consumed it.
bool hand_key_to_listeners(AtkKeyEventStruct& event);

// The node an object reads.
Node& node_of(AtkObject* object);

} // namespace atk_objects
