// When the game lets each frame start, beside when the frame reaches the
// screen: App::run_frame paced by the desktop's FrameClock, as the game runs
// it, in a real window on an X server of its own. Each start is taken where
// the clock's sleep ends; each arrival from the server's DAMAGE reports, read
// by a thread on a connection of its own. The gap between two starts is the
// game's choice; a frame that then takes longer on its way to the screen
// than the one after it shortens the gap the screen shows. For those held
// frames, how long they took, how much of that their thread ran and how much
// it waited for a processor: the rest it waited for the X server. Prints one
// "name value" line per figure.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app.hpp"
#include "figures.hpp"
#include "harness/x_window.hpp"
#include "harness/xvfb.hpp"
#include "pacing/frame_clock.hpp"

namespace {

using namespace std::chrono_literals;

// Frames before this, counted from the first, are start-up and not measured.
constexpr auto start_up = 1s;
constexpr auto short_gap = 15ms;

// Every report of drawing that covers a whole 800 × 600 window: the game's
// frames, the only window on this server.
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& display) : display_(open_display(display)) {
        int error_base = 0;
        if (XDamageQueryExtension(display_.get(), &event_base_, &error_base) == 0) {
            throw std::runtime_error("the X server has no DAMAGE extension");
        }
        damage_ = XDamageCreate(display_.get(), DefaultRootWindow(display_.get()), XDamageReportRawRectangles);
        XSync(display_.get(), False);
        thread_ = std::thread([this] { follow(); });
    }
    ~ScreenWatch() { stop(); }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    std::vector<Clock::time_point> stop() {
        if (thread_.joinable()) {
            stopping_ = true;
            thread_.join();
            XDamageDestroy(display_.get(), damage_);
        }
        return arrivals_;
    }

private:
    void follow() {
        // Its own wake-ups should not add to the gaps it measures.
        const sched_param realtime{sched_get_priority_min(SCHED_FIFO)};
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
        XEvent event;
        while (!stopping_) {
            if (XPending(display_.get()) == 0) {
                pollfd ready{ConnectionNumber(display_.get()), POLLIN, 0};
                poll(&ready, 1, 50);
                continue;
            }
            XNextEvent(display_.get(), &event);
            const Clock::time_point now = Clock::now();
            if (event.type != event_base_ + XDamageNotify) {
                continue;
            }
            const auto& report = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (report.more == False && report.area.width == 800 && report.area.height == 600) {
                arrivals_.push_back(now);
            }
        }
    }

    DisplayPtr display_;
    int event_base_ = 0;
    Damage damage_ = 0;
    std::atomic<bool> stopping_ = false;
    std::vector<Clock::time_point> arrivals_;
    std::thread thread_;
};

// The calling thread's time on a processor, and waiting in a run queue for one.
struct ThreadTimes {
    Clock::duration on_processor{};
    Clock::duration queued{};

    static ThreadTimes now() {
        std::ifstream schedstat("/proc/thread-self/schedstat");
        long long on_processor = 0;
        long long queued = 0;
        schedstat >> on_processor >> queued;
        return {std::chrono::nanoseconds{on_processor}, std::chrono::nanoseconds{queued}};
    }
    ThreadTimes operator-(const ThreadTimes& before) const {
        return {on_processor - before.on_processor, queued - before.queued};
    }
};

// One frame: from the end of the sleep before it to the start of the sleep after.
struct Frame {
    Clock::time_point start;
    Clock::time_point end;
    ThreadTimes times;
};

// The frame that was drawing at `at`: the last to start at or before it.
const Frame& frame_at(const std::vector<Frame>& frames, Clock::time_point at) {
    const auto after = std::upper_bound(frames.begin(), frames.end(), at,
                                        [](Clock::time_point time, const Frame& frame) { return time < frame.start; });
    return after == frames.begin() ? frames.front() : *(after - 1);
}

int run(double seconds) {
    const Xvfb xvfb;
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    ScreenWatch screen(xvfb.display());
    App app;
    std::vector<Frame> frames;
    Frame frame{Clock::now(), {}, ThreadTimes::now()};
    FrameClock clock(Clock::now, [&](Clock::time_point until) {
        frame.end = Clock::now();
        frame.times = ThreadTimes::now() - frame.times;
        frames.push_back(frame);
        std::this_thread::sleep_until(until);
        frame = {Clock::now(), {}, ThreadTimes::now()};
    });
    const Clock::time_point measured_from = frame.start + start_up;
    const auto run_time = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < measured_from + run_time) {
        app.run_frame();
        clock.wait();
    }
    const std::vector<Clock::time_point> arrivals = screen.stop();

    std::vector<double> start_gaps;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i - 1].start >= measured_from) {
            start_gaps.push_back(ms(frames[i].start - frames[i - 1].start));
        }
    }
    std::vector<double> screen_gaps;
    int held = 0; // short on the screen, though started far enough apart
    Clock::duration held_longest{};
    ThreadTimes held_most;
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        if (arrivals[i - 1] < measured_from) {
            continue;
        }
        const Clock::duration gap = arrivals[i] - arrivals[i - 1];
        screen_gaps.push_back(ms(gap));
        const Frame& before = frame_at(frames, arrivals[i - 1]);
        if (gap < short_gap && frame_at(frames, arrivals[i]).start - before.start >= short_gap) {
            ++held;
            held_longest = std::max(held_longest, before.end - before.start);
            held_most.on_processor = std::max(held_most.on_processor, before.times.on_processor);
            held_most.queued = std::max(held_most.queued, before.times.queued);
        }
    }
    if (start_gaps.empty() || screen_gaps.empty()) {
        std::fprintf(stderr, "frame_starts: no frames to measure\n");
        return 1;
    }
    const auto under_short_gap = [](const std::vector<double>& gaps) {
        return std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap < ms(short_gap); });
    };
    std::printf("start_gap_min_ms %.2f\n", *std::min_element(start_gaps.begin(), start_gaps.end()));
    std::printf("start_gaps_under_15_ms %td\n", under_short_gap(start_gaps));
    std::printf("screen_gap_min_ms %.2f\n", *std::min_element(screen_gaps.begin(), screen_gaps.end()));
    std::printf("screen_gaps_under_15_ms %td\n", under_short_gap(screen_gaps));
    std::printf("held_frames %d\n", held);
    std::printf("held_frame_longest_ms %.2f\n", ms(held_longest));
    std::printf("held_frame_on_processor_most_ms %.2f\n", ms(held_most.on_processor));
    std::printf("held_frame_queued_most_ms %.2f\n", ms(held_most.queued));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    try {
        return run(seconds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "frame_starts: %s\n", error.what());
        return 1;
    }
}
