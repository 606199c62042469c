/*
 * Finds a game's window on an X display by its process id and copies pixels out of it into SDL
 * surfaces. A display has to come from open_display first, since that also installs the error
 * handler that lets the later calls report a vanished window by their results. wait_for_window_of
 * polls window_of until it finds a window or the game ends, and the window it returns is what grab
 * reads. crop works on surfaces alone, without the server.
 */
#include "x_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <thread>

#include "patience.hpp"

namespace {

struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// Reads one 32-bit item of the property. A window without it still gives Success, but with type
// None and a count of 0, so the checks on type, format and count turn that into no value.
std::optional<unsigned long> pid_of(Display& display, Window window) {
    const Atom wm_pid = XInternAtom(&display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(&display, window, wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &raw) !=
        Success) {
        return std::nullopt;
    }
    const std::unique_ptr<unsigned char, XFreer> data(raw);
    if (type != XA_CARDINAL || format != 32 || count != 1) {
        return std::nullopt;
    }
    // Xlib hands 32-bit items over as longs.
    return *reinterpret_cast<const unsigned long*>(data.get());
}

} // namespace

std::optional<Window> window_of(Display& display, pid_t pid) {
    Window root_return = None;
    Window parent = None;
    Window* raw_children = nullptr;
    unsigned int count = 0;
    // Asks for the direct children of the root only; a window that a window manager has put inside
    // a frame of its own is not among them.
    if (XQueryTree(&display, DefaultRootWindow(&display), &root_return, &parent, &raw_children, &count) == 0) {
        return std::nullopt;
    }
    const std::unique_ptr<Window, XFreer> children(raw_children);
    for (unsigned int i = 0; i < count; ++i) {
        const Window child = children.get()[i];
        XWindowAttributes attributes;
        // An empty optional never equals a pid, so windows without the property drop out here. The
        // attributes are read only for a match, and the window may be gone by then, hence the
        // check of that result before map_state is used.
        if (pid_of(display, child) == static_cast<unsigned long>(pid) &&
            XGetWindowAttributes(&display, child, &attributes) != 0 && attributes.map_state == IsViewable) {
            return child;
        }
    }
    return std::nullopt;
}

namespace {

// Xlib's own handler ends the process on any protocol error, such as asking
// for the image of a window that a crashed game took with it. The calls that
// can fail here say so by their results instead.
int keep_going(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

} // namespace

DisplayPtr open_display(const std::string& name) {
    // The handler is one for the whole process, not one per display, so it is set before the first
    // connection is made.
    XSetErrorHandler(keep_going);
    DisplayPtr display{XOpenDisplay(name.c_str())};
    if (!display) {
        throw std::runtime_error("cannot open display " + name);
    }
    return display;
}

void require_xtest(Display& display) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(&display, &event_base, &error_base, &major, &minor) == 0) {
        throw std::runtime_error("the X server has no XTEST extension");
    }
}

Window wait_for_window_of(Display& display, GameProcess& game) {
    Patience patience("the game's window");
    for (;;) {
        // The look comes before the check for the game's end, and each look that falls short is
        // noted once and followed by a 10 ms pause.
        if (const auto window = window_of(display, game.pid())) {
            return *window;
        }
        if (game.has_ended()) {
            break;
        }
        patience.note();
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    throw std::runtime_error("the game ended (status " + std::to_string(game.exit_status()) +
                             ") before its window showed; it printed: " + game.output());
}

SurfacePtr grab(Display& display, Window window, SDL_Rect area) {
    // Null when the window is gone, not viewable, or does not hold the whole area: the server
    // answers with an error, which keep_going lets pass.
    const std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(&display, window, area.x, area.y,
                                                                  static_cast<unsigned>(area.w),
                                                                  static_cast<unsigned>(area.h), AllPlanes, ZPixmap));
    if (!image) {
        throw std::runtime_error("XGetImage failed: is the window viewable and on the screen?");
    }
    // The rows below are copied byte for byte, with no conversion, so the image must already have
    // the layout of the surface.
    if (image->bits_per_pixel != 32 || image->red_mask != 0xFF0000 || image->green_mask != 0x00FF00 ||
        image->blue_mask != 0x0000FF || image->byte_order != LSBFirst) {
        throw std::runtime_error("the X screen is not 24-bit RGB in 32-bit pixels");
    }
    SurfacePtr copy{SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGB888)};
    if (!copy) {
        throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
    }
    // Row by row, because the two row lengths may differ by padding. Only the pixels are copied:
    // 800 of them make 3200 bytes.
    for (int y = 0; y < area.h; ++y) {
        SDL_memcpy(static_cast<Uint8*>(copy->pixels) + static_cast<std::ptrdiff_t>(y) * copy->pitch,
                   image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                   static_cast<std::size_t>(area.w) * 4);
    }
    return copy;
}

SurfacePtr crop(SDL_Surface& surface, SDL_Rect area) {
    SurfacePtr part{SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, surface.format->format)};
    if (!part) {
        throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
    }
    // Without blending, pixels are copied as they are, alpha included, rather than mixed with the
    // empty new surface. The mode stays set on the caller's surface.
    SDL_SetSurfaceBlendMode(&surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(&surface, &area, part.get(), nullptr);
    return part;
}
