/*
 * Reads a process's figures from the kernel and reduces lists of measurements to single numbers.
 * The functions share no state, and the two that read a process return zero once it is gone.
 */
#include "figures.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <fstream>

Clock::duration cpu_time(pid_t pid) {
    clockid_t clock = 0;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        return Clock::duration::zero();
    }
    return std::chrono::seconds{used.tv_sec} + std::chrono::nanoseconds{used.tv_nsec};
}

double status_mb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // With the colon the whole name must match, not just its beginning; stod then stops at the
        // unit.
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0; // given in kB
        }
    }
    return 0.0;
}

double frame_rate(const std::vector<Clock::time_point>& frames) {
    const double n = static_cast<double>(frames.size());
    double sum_i = 0;
    double sum_t = 0;
    double sum_ii = 0;
    double sum_it = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double index = static_cast<double>(i);
        const double t = ms(frames[i] - frames.front());
        sum_i += index;
        sum_t += t;
        sum_ii += index * index;
        sum_it += index * t;
    }
    // Least-squares slope, which needs at least two frames: times 0, 10 and 20 ms give (3 * 50 - 3
    // * 30) / (3 * 5 - 3 * 3) = 10 ms, so 100 frames a second.
    const double ms_per_frame = (n * sum_it - sum_i * sum_t) / (n * sum_ii - sum_i * sum_i);
    return 1000.0 / ms_per_frame;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    // Needs at least one value; ten values at 0.95 give 8.55, so index 9, the largest.
    const auto rank = static_cast<std::size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
    return values[std::min(rank, values.size() - 1)];
}
