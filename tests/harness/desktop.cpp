/*
 * Plays the window manager's part towards a window: it reads the properties that describe the
 * window and sends it a close request. The titles and icons go through one property reader, whose
 * result owns the memory that Xlib allocated; the callers check the item format and copy what they
 * need before it is freed. Absent or unsuitable properties give empty results instead of errors.
 */
#include "desktop.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

namespace {

// Memory handed out by Xlib must go back through XFree, not delete or free.
struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

// The count is in items of `format` bits, not in bytes, so a reader must check the format before
// using it as a length.
struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    std::unique_ptr<unsigned char, XFreer> data;
};

// If the property exists with another type than the one asked for, Xlib reports a count of 0, so
// the callers end up with nothing to read.
Property read_property(Display& display, Window window, const char* name, Atom type) {
    Property property;
    unsigned long left = 0;
    unsigned char* raw = nullptr;
    const Atom atom = XInternAtom(&display, name, False);
    // Length in 32-bit units; large enough for an 800 x 600 icon and then some.
    if (XGetWindowProperty(&display, window, atom, 0, 1L << 22, False, type, &property.type, &property.format,
                           &property.count, &left, &raw) == Success) {
        property.data.reset(raw);
    }
    return property;
}

} // namespace

std::string utf8_title(Display& display, Window window) {
    const Property name = read_property(display, window, "_NET_WM_NAME", XInternAtom(&display, "UTF8_STRING", False));
    if (!name.data || name.format != 8) {
        return {};
    }
    return {reinterpret_cast<const char*>(name.data.get()), name.count};
}

std::string legacy_title(Display& display, Window window) {
    const Property name = read_property(display, window, "WM_NAME", XA_STRING);
    if (!name.data || name.format != 8) {
        return {};
    }
    return {reinterpret_cast<const char*>(name.data.get()), name.count};
}

std::optional<SizeLimits> size_limits(Display& display, Window window) {
    XSizeHints hints{};
    long supplied = 0;
    // The flags say which fields hold values; without them a minimum or maximum of 0 could not be
    // told from one never set.
    if (XGetWMNormalHints(&display, window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0 ||
        (hints.flags & PMaxSize) == 0) {
        return std::nullopt;
    }
    return SizeLimits{hints.min_width, hints.min_height, hints.max_width, hints.max_height};
}

std::vector<Icon> icons(Display& display, Window window) {
    const Property property = read_property(display, window, "_NET_WM_ICON", XA_CARDINAL);
    std::vector<Icon> found;
    if (!property.data || property.format != 32) {
        return found;
    }
    // Xlib hands 32-bit items over as longs.
    const auto* item = reinterpret_cast<const unsigned long*>(property.data.get());
    const unsigned long* const end = item + property.count;
    // Images follow one another as width, height and pixels: a 2 x 2 icon takes 2 + 4 = 6 items. A
    // single leftover item cannot be a header and ends the loop.
    while (end - item >= 2) {
        Icon icon{item[0], item[1], {}};
        item += 2;
        // Never reads past the property: if a 2 x 2 icon has only 3 items left, it gets 3 pixels.
        const auto size = static_cast<std::ptrdiff_t>(
            std::min<unsigned long>(icon.width * icon.height, static_cast<unsigned long>(end - item)));
        icon.argb.assign(item, item + size);
        item += size;
        found.push_back(std::move(icon));
    }
    return found;
}

bool takes_close_requests(Display& display, Window window) {
    Atom* raw = nullptr;
    int count = 0;
    if (XGetWMProtocols(&display, window, &raw, &count) == 0) {
        return false;
    }
    // Takes ownership so that the list is freed on return; the search goes on using the raw
    // pointer.
    const std::unique_ptr<Atom, XFreer> protocols(raw);
    const Atom delete_window = XInternAtom(&display, "WM_DELETE_WINDOW", False);
    return std::find(raw, raw + count, delete_window) != raw + count;
}

void request_close(Display& display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(&display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(&display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected.
    XSendEvent(&display, window, False, NoEventMask, &event);
    XSync(&display, False);
}
