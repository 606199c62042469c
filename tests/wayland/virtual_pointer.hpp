#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

// One pointer device for the whole session, made through the wlroots
// virtual-pointer protocol. The compositor treats it like a mouse: it moves
// the cursor, gives the surface under it pointer focus and passes its buttons
// on. A device made anew for every press would not keep that focus.
class VirtualPointer {
public:
    // Linux input codes, as wl_pointer reports buttons.
    static constexpr std::uint32_t left = 0x110;
    static constexpr std::uint32_t right = 0x111;
    static constexpr std::uint32_t middle = 0x112;

    // socket: the compositor's socket, a full path. width and height: the
    // output layout's size, so that positions are in its pixels.
    VirtualPointer(const std::string& socket, int width, int height);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // Positions in the layout's pixels; a whole pixel is its top-left corner.
    void move_to(int x, int y);
    void press(std::uint32_t button);
    void release(std::uint32_t button);
    void click(int x, int y, std::uint32_t button);
    // Wheel steps, positive away from the player.
    void wheel(int steps);

    // Returns once the compositor has handled everything sent so far.
    void sync();

private:
    struct Deleter {
        void operator()(wl_display* display) const;
        void operator()(wl_registry* registry) const;
        void operator()(wl_seat* seat) const;
        void operator()(zwlr_virtual_pointer_manager_v1* manager) const;
        void operator()(zwlr_virtual_pointer_v1* pointer) const;
    };

    [[nodiscard]] std::uint32_t now() const;
    void button(std::uint32_t button, bool pressed);

    // Released in reverse: the device before the connection.
    std::unique_ptr<wl_display, Deleter> display_;
    std::unique_ptr<wl_registry, Deleter> registry_;
    std::unique_ptr<wl_seat, Deleter> seat_;
    std::unique_ptr<zwlr_virtual_pointer_manager_v1, Deleter> manager_;
    std::unique_ptr<zwlr_virtual_pointer_v1, Deleter> pointer_;
    std::uint32_t width_;
    std::uint32_t height_;
};
