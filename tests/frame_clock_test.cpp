#include "pacing/frame_clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "frame_pace.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = FrameClock::Clock;
using std::chrono::microseconds;

TEST(FrameClock, PeriodIsNeverShorterThanASixtiethOfASecond) {
    EXPECT_GE(FrameClock::period * 60, std::chrono::seconds{1});
    EXPECT_LT(FrameClock::period * 60, std::chrono::seconds{1} + 1ms);
}

TEST(FrameClock, KeepsTheScheduleUnlessAFrameStalledLongerThanAFrame) {
    const Clock::time_point start{};
    const Clock::time_point on_schedule = start + FrameClock::period;
    struct Case {
        const char* what;
        Clock::duration next_starts_after;
        Clock::time_point expected;
    };
    const Case cases[] = {
        {"frame done early", 1ms, on_schedule},
        {"frame done on its deadline", FrameClock::period, on_schedule},
        {"a little late: the schedule holds the average", FrameClock::period + 3ms, on_schedule},
        {"starts late by exactly a frame", FrameClock::period * 2, on_schedule},
        {"starts late by more than a frame: start again from its start", FrameClock::period * 2 + 1ms,
         start + FrameClock::period * 2 + 1ms},
        {"stalled: start again from now", 500ms, start + 500ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameClock::next_deadline(start, start + c.next_starts_after), c.expected) << c.what;
    }
}

// A sleep that ends late must not bring the next frame closer to it: the
// next frame starts on its deadline, or the shortest gap after the late one.
TEST(FrameClock, NoFrameStartsSoonerThanTheShortestGapAfterTheOneBeforeReallyStarted) {
    struct Case {
        const char* what;
        microseconds overslept;
        microseconds next_after_first_deadline;
    };
    const Case cases[] = {
        {"woke on time: the schedule decides", 0us, microseconds{16'667}},
        {"woke 0.5 ms late: still the schedule", 500us, microseconds{16'667}},
        {"woke 3 ms late: the shortest gap after it", 3ms, 19ms},
        {"woke 16 ms late: the shortest gap after it", 16ms, 32ms},
    };
    for (const Case& c : cases) {
        Clock::time_point now{1h};
        const Clock::time_point begun = now;
        std::vector<Clock::time_point> sleeps_until;
        FrameClock clock([&] { return now; },
                         [&](Clock::time_point until) {
                             sleeps_until.push_back(until);
                             now = until + (sleeps_until.size() == 1 ? microseconds{c.overslept} : 0us);
                         });
        for (int frame = 0; frame < 2; ++frame) {
            now += 1ms; // the frame itself
            clock.wait();
        }
        const Clock::time_point first_deadline = begun + FrameClock::period;
        ASSERT_EQ(sleeps_until.size(), 2U);
        EXPECT_EQ(sleeps_until[0], first_deadline) << c.what;
        EXPECT_EQ(std::chrono::round<microseconds>(sleeps_until[1] - first_deadline).count(),
                  c.next_after_first_deadline.count())
            << c.what << " (microseconds)";
    }
}

// A run of the desktop's loop on a clock that the test keeps: each frame
// takes its time and shows, then the clock sleeps until the next may start.
struct Scenario {
    const char* what;
    microseconds first_frame; // start-up: the first text drawn, the window shown
    microseconds stall;       // one frame this long, half-way through
};

struct Shown {
    std::vector<Clock::time_point> frames;
    // When the clock let each frame start: the times its sleeps were to end.
    std::vector<Clock::time_point> starts;
    Clock::time_point stall_ended;
};

// A minute of frames of 0.5 to 10 ms, one in a hundred 17 to 20 ms (a little
// over a period: late, and made up), and sleeps that end up to 1 ms after
// they were asked to, as a busy system's do. Seeded, so a failure replays.
Shown play(const Scenario& run) {
    std::mt19937 random{20261215};
    std::uniform_int_distribution<int> ordinary_us{500, 10'000};
    std::uniform_int_distribution<int> slow_us{17'000, 20'000};
    std::uniform_int_distribution<int> oversleep_us{0, 1'000};
    std::uniform_int_distribution<int> percent{0, 99};

    Clock::time_point now{1h}; // anywhere on the steady clock
    const Clock::time_point begun = now;
    const Clock::time_point stall_at = begun + std::chrono::seconds{30};
    Shown shown;
    FrameClock clock([&] { return now; },
                     [&](Clock::time_point until) {
                         shown.starts.push_back(until);
                         if (until > now) {
                             now = until + microseconds{oversleep_us(random)};
                         }
                     });
    bool stalled = false;
    while (now < begun + std::chrono::seconds{60}) {
        microseconds length{percent(random) == 0 ? slow_us(random) : ordinary_us(random)};
        const bool stall_now = !stalled && now >= stall_at;
        if (shown.frames.empty()) {
            length = run.first_frame;
        } else if (stall_now) {
            length = run.stall;
        }
        now += length;
        shown.frames.push_back(now);
        if (stall_now) {
            shown.stall_ended = now;
            stalled = true;
        }
        clock.wait();
    }
    return shown;
}

// Frames a second from the first frame after `from` to the last before `to`.
double pace(const std::vector<Clock::time_point>& frames, Clock::time_point from, Clock::time_point to) {
    const auto first = std::upper_bound(frames.begin(), frames.end(), from);
    const auto last = std::lower_bound(frames.begin(), frames.end(), to) - 1;
    return static_cast<double>(last - first) / std::chrono::duration<double>(*last - *first).count();
}

// Frames allowed to start within the second from the first after `from`.
std::size_t starts_in_the_second_after(const std::vector<Clock::time_point>& starts, Clock::time_point from) {
    const auto first = std::upper_bound(starts.begin(), starts.end(), from);
    return static_cast<std::size_t>(std::upper_bound(first, starts.end(), *first + std::chrono::seconds{1}) - first);
}

// Start-up, frames of every length and a stall: 60 frames a second on
// average, and never more than 61 in a second, also while the loop makes up
// for a late frame. After start-up and the stall the schedule starts again
// from the frame that follows: nothing is made up there, so its second holds
// no more than 60.
TEST(FrameClock, SixtyFramesASecondOnAverageAndNeverMoreThanSixtyOneInASecond) {
    const Scenario runs[] = {
        {"a quick start, a stall just over a frame", 2ms, 25ms},
        {"a start-up just over a frame, a stall of 300 ms", 25ms, 300ms},
        {"a start-up of 30 ms, a stall of 33 ms", 30ms, 33ms},
        {"a start-up of 400 ms, a stall of 2 s", 400ms, std::chrono::seconds{2}},
    };
    for (const Scenario& run : runs) {
        SCOPED_TRACE(run.what);
        const Shown shown = play(run);
        const std::vector<Clock::time_point>& frames = shown.frames;
        ASSERT_GT(frames.size(), 1000U);
        EXPECT_LE(most_in_a_second(frames), 61U);
        EXPECT_LE(starts_in_the_second_after(shown.starts, frames.front()), 60U) << "after start-up";
        EXPECT_LE(starts_in_the_second_after(shown.starts, shown.stall_ended), 60U) << "after the stall";
        for (const double fps : {pace(frames, frames.front(), shown.stall_ended - run.stall),
                                 pace(frames, shown.stall_ended, frames.back() + 1ns)}) {
            EXPECT_NEAR(fps, 60.0, 60.0 * 0.005) << "frames a second before and after the stall";
        }
    }
}

} // namespace
