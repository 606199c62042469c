/*
 * Drives a mouse inside a Wayland compositor over a client connection of its own. The constructor
 * connects, collects the seat and the virtual-pointer manager from the registry, and creates one
 * device on that seat. Motion, button and wheel calls then queue requests on that device, each
 * group closed by a frame request so that the compositor takes it as one input event. Queued
 * requests may wait in the connection's buffer, so a caller that needs them handled must end with
 * sync().
 */
#include "virtual_pointer.hpp"

#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

void VirtualPointer::Deleter::operator()(wl_display* display) const { wl_display_disconnect(display); }
void VirtualPointer::Deleter::operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
void VirtualPointer::Deleter::operator()(wl_seat* seat) const { wl_seat_destroy(seat); }
void VirtualPointer::Deleter::operator()(zwlr_virtual_pointer_manager_v1* manager) const {
    zwlr_virtual_pointer_manager_v1_destroy(manager);
}
void VirtualPointer::Deleter::operator()(zwlr_virtual_pointer_v1* pointer) const {
    zwlr_virtual_pointer_v1_destroy(pointer);
}

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

// Called while the constructor's roundtrip dispatches events, once per global. The first seat
// wins, and both interfaces are bound at version 1, whatever version the compositor offers.
void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t /*version*/) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

// Does nothing, but has to exist: libwayland aborts when an event arrives for a null listener
// entry.
void withdraw(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener registry_listener{announce, withdraw};

} // namespace

VirtualPointer::VirtualPointer(const std::string& socket, int width, int height)
    : display_(wl_display_connect(socket.c_str())),
      width_(static_cast<std::uint32_t>(width)),
      height_(static_cast<std::uint32_t>(height)) {
    if (!display_) {
        throw std::runtime_error("cannot connect to the compositor at " + socket);
    }
    registry_.reset(wl_display_get_registry(display_.get()));
    Globals globals;
    wl_registry_add_listener(registry_.get(), &registry_listener, &globals);
    // Blocks until the compositor has answered the registry request, so the listener must already
    // be set; by the return, announce() has seen the globals on offer.
    wl_display_roundtrip(display_.get());
    // Owned before the check, so that if only one of the two was found, the throw still releases
    // it.
    seat_.reset(globals.seat);
    manager_.reset(globals.manager);
    if (!seat_ || !manager_) {
        throw std::runtime_error("the compositor offers no seat or no zwlr_virtual_pointer_manager_v1");
    }
    pointer_.reset(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_.get(), seat_.get()));
    // Creating the device only queues a request; this makes sure the compositor has handled it
    // before the constructor returns.
    sync();
}

VirtualPointer::~VirtualPointer() = default;

// Milliseconds cut to the protocol's 32 bits, so the value wraps after about 49.7 days; only
// differences between timestamps mean anything.
std::uint32_t VirtualPointer::now() const {
    const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

// The compositor scales x / width_ and y / height_ onto its layout: with a width of 1024, x = 1023
// is the last column. Negative positions would turn into huge unsigned ones.
void VirtualPointer::move_to(int x, int y) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer_.get(), now(), static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), width_, height_);
    zwlr_virtual_pointer_v1_frame(pointer_.get());
}

void VirtualPointer::button(std::uint32_t button, bool pressed) {
    zwlr_virtual_pointer_v1_button(pointer_.get(), now(), button,
                                   pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_.get());
}

void VirtualPointer::press(std::uint32_t button) { this->button(button, true); }

void VirtualPointer::release(std::uint32_t button) { this->button(button, false); }

// Three frames in order: the motion comes first so that the press goes to what lies under (x, y).
// Nothing here waits for the compositor.
void VirtualPointer::click(int x, int y, std::uint32_t button) {
    move_to(x, y);
    press(button);
    release(button);
}

void VirtualPointer::wheel(int steps) {
    // One step of a mouse wheel is 15 units of scrolling in libinput's terms;
    // positive steps scroll down, so away from the player is negative.
    const std::uint32_t time = now();
    // Source, distance and step count share one frame, so they describe a single scroll: wheel(2)
    // sends a distance of -30 and -2 steps.
    zwlr_virtual_pointer_v1_axis_source(pointer_.get(), WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer_.get(), time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(-15 * steps), -steps);
    zwlr_virtual_pointer_v1_frame(pointer_.get());
}

void VirtualPointer::sync() {
    if (wl_display_roundtrip(display_.get()) < 0) {
        throw std::runtime_error("the connection to the compositor broke");
    }
}
