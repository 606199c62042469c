#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// The most frames that any stretch of one second holds, its ends included;
// `frames` in order.
template <typename TimePoint> std::size_t most_in_a_second(const std::vector<TimePoint>& frames) {
    std::size_t most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < frames.size(); ++last) {
        while (frames[last] - frames[first] > std::chrono::seconds{1}) {
            ++first;
        }
        most = std::max(most, last - first + 1);
    }
    return most;
}
