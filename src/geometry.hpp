#pragma once

#include <cstdint>

// A rectangle in window pixels. Its left and top edges belong to it, the column
// at x + w and the row at y + h do not.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    [[nodiscard]] constexpr bool contains(int px, int py) const {
        return x <= px && px < x + w && y <= py && py < y + h;
    }

    bool operator==(const Rect&) const = default;
};

// Moves a rectangle so that its centre lies on (cx, cy); odd sizes round the
// corner towards the top left.
constexpr Rect centered_on(Rect rect, int cx, int cy) { return {cx - rect.w / 2, cy - rect.h / 2, rect.w, rect.h}; }

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    bool operator==(const Color&) const = default;
};

inline constexpr Color background_color{200, 200, 200};
inline constexpr Color control_color{100, 100, 100};
inline constexpr Color text_color{0, 0, 0};

inline constexpr int window_width = 800;
inline constexpr int window_height = 600;
