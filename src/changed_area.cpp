/*
 * Walks two frames' records in step and grows one rectangle around the old and new places of each
 * pair that differs.
 */
#include "changed_area.hpp"

#include <algorithm>
#include <cstddef>

namespace {

// The smallest rectangle holding both; an empty one holds nothing.
Rect bounding(const Rect& a, const Rect& b) {
    if (a.w <= 0 || a.h <= 0) {
        return b;
    }
    if (b.w <= 0 || b.h <= 0) {
        return a;
    }
    // Spans the gap too: (0, 0, 10, 10) and (20, 0, 10, 10) give (0, 0, 30, 10).
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w);
    const int bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

} // namespace

std::optional<Rect> changed_area(const std::vector<Drawn>& before, const std::vector<Drawn>& now, const Rect& window) {
    if (before.size() != now.size() || before.empty()) {
        return window;
    }
    // Starts empty, so the first differing pair replaces it instead of stretching it from the
    // corner (0, 0).
    Rect changed;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (before[i] != now[i]) {
            changed = bounding(changed, bounding(before[i].area, now[i].area));
        }
    }
    // Differing entries that both lie wholly outside the window have empty areas and change
    // nothing.
    if (changed.w <= 0 || changed.h <= 0) {
        return std::nullopt;
    }
    return changed;
}
