#pragma once

#include <optional>
#include <vector>

#include "drawing.hpp"
#include "geometry.hpp"

// What a frame changed in the window from the frame before, told by what the
// two drew rather than by their pixels: one rectangle bounding every place
// where they drew something different (where the earlier frame drew it and
// where the later one does), or nothing when both drew the same things in
// the same order. Frames that drew different numbers of things, or a first
// frame, change all of `window`.
std::optional<Rect> changed_area(const std::vector<Drawn>& before, const std::vector<Drawn>& now, const Rect& window);

// Two frames' records, whose changed area is worked out only where it is asked
// for.
struct FrameChange {
    const std::vector<Drawn>& before;
    const std::vector<Drawn>& now;
    Rect window;

    std::optional<Rect> area() const { return changed_area(before, now, window); }
};
