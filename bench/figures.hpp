#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Small measures shared by the benchmark's programs.

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// CPU time of every thread of a running process; zero once it is gone.
Clock::duration cpu_time(pid_t pid);

// A size line of /proc/<pid>/status, such as "VmRSS", in MB.
double status_mb(pid_t pid, const std::string& field);

// Frames per second as the slope of a straight line through the frames' times:
// one late frame at either end does not move it, as it would move a count
// divided by the time from the first frame to the last.
double frame_rate(const std::vector<Clock::time_point>& frames);

// Nearest-rank percentile, `share` in 0..1.
double percentile(std::vector<double> values, double share);
