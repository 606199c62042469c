#include "pacing/animation_frame_pacer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "frame_pace.hpp"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = AnimationFramePacer::Clock;
using Ms = std::chrono::duration<double, std::milli>;

// How far from its display frame the time handed to each callback is.
enum class Jitter {
    none,
    // Up to 2 ms either way, at random (seeded, so a failure replays).
    random,
    // 2 ms early and 2 ms late in turn: neighbouring callbacks seem 4 ms
    // nearer or further apart than they are, the worst such times can do.
    alternating,
};

std::string name(Jitter jitter) {
    switch (jitter) {
    case Jitter::none:
        return "steady";
    case Jitter::random:
        return "jittered at random by up to 2 ms";
    case Jitter::alternating:
        return "2 ms early and late in turn";
    }
    return "";
}

// A page that stops getting animation frames for a while: a busy page, a hidden tab.
struct Stall {
    Ms from;
    Ms length;
};
const std::vector<Stall> stalls = {{Ms{20'000}, Ms{100}}, {Ms{40'000}, Ms{5'000}}};
// Callbacks are served for this long, stalls left out.
constexpr Ms played{60'000};

struct Played {
    std::vector<Clock::time_point> callbacks;
    std::vector<Clock::time_point> frames;
    // The first callback after each stall.
    std::vector<Clock::time_point> resumed;
};

// A display of `hz` as browsers drive it: a callback at each display frame k,
// at first + k / hz, handed that frame's time moved by the jitter but never
// before the time the callback before it was handed.
Played play(double hz, Jitter jitter) {
    std::mt19937 random{20261215};
    const Ms first{250};
    const Ms vsync{1000.0 / hz};
    AnimationFramePacer pacer;
    Played run;
    Ms handed{0};
    bool stalled_now = false;
    for (std::int64_t k = 0;; ++k) {
        const Ms at = first + vsync * static_cast<double>(k);
        const auto stall = std::find_if(stalls.begin(), stalls.end(),
                                        [&](const Stall& s) { return at >= s.from && at < s.from + s.length; });
        if (stall != stalls.end()) {
            stalled_now = true;
            continue;
        }
        const Ms stalled = std::accumulate(stalls.begin(), stalls.end(), Ms{0}, [&](Ms sum, const Stall& s) {
            return at >= s.from + s.length ? sum + s.length : sum;
        });
        if (at - first - stalled >= played) {
            return run;
        }
        Ms off{0};
        if (jitter == Jitter::random) {
            off = Ms{4.0 * static_cast<double>(random()) / 4294967295.0 - 2.0};
        } else if (jitter == Jitter::alternating) {
            off = Ms{k % 2 == 0 ? -2.0 : 2.0};
        }
        handed = std::max(handed, at + off);
        const Clock::time_point now{std::chrono::duration_cast<Clock::duration>(handed)};
        run.callbacks.push_back(now);
        if (stalled_now) {
            run.resumed.push_back(now);
            stalled_now = false;
        }
        if (pacer.frame_due(now)) {
            run.frames.push_back(now);
        }
    }
}

std::size_t frames_between(const std::vector<Clock::time_point>& frames, Clock::time_point from, Clock::time_point to) {
    return static_cast<std::size_t>(std::count_if(
        frames.begin(), frames.end(), [&](Clock::time_point frame) { return frame >= from && frame < to; }));
}

// Whatever the display's rate and however its frame times jitter, the game
// gets 60 frames a second where the display has as many, and every one of
// the display's frames where it has fewer; never more than 61 in a second; and
// after a stall it goes on at the same pace, without rushing out the frames
// it missed. At most one frame per callback holds by construction: each
// callback asks once.
TEST(AnimationFramePacer, SixtyFramesASecondOnEveryDisplay) {
    const double rates[] = {30, 48, 50, 59.94, 60,  60.5, 61,  62,  65,  67,  72,
                            75, 80, 85, 90,    100, 110,  120, 144, 165, 240, 360};
    for (const double hz : rates) {
        for (const Jitter jitter : {Jitter::none, Jitter::random, Jitter::alternating}) {
            SCOPED_TRACE(std::to_string(hz) + " Hz, " + name(jitter));
            const Played run = play(hz, jitter);
            const std::vector<Clock::time_point>& frames = run.frames;
            const double expected = std::min(hz, 60.0);

            const double fps = static_cast<double>(frames.size()) / (played / seconds{1});
            EXPECT_GE(fps, expected * 0.995) << "frames a second over the minute";
            EXPECT_LE(fps, expected * 1.005) << "frames a second over the minute";
            if (hz <= 60) {
                EXPECT_EQ(frames.size(), run.callbacks.size()) << "every callback runs a frame";
            }
            EXPECT_LE(most_in_a_second(frames), AnimationFramePacer::most_in_a_second);

            ASSERT_FALSE(frames.empty());
            EXPECT_EQ(frames.front(), run.callbacks.front()) << "the first callback runs a frame";
            ASSERT_EQ(run.resumed.size(), stalls.size());
            for (std::size_t i = 0; i < stalls.size(); ++i) {
                const Clock::time_point resumed = run.resumed[i];
                SCOPED_TRACE("after a stall of " + std::to_string(stalls[i].length.count()) + " ms");
                EXPECT_TRUE(std::binary_search(frames.begin(), frames.end(), resumed))
                    << "its first callback runs a frame";
                const auto after = static_cast<double>(frames_between(frames, resumed, resumed + seconds{1}));
                EXPECT_LE(after, std::ceil(expected) + 1) << "frames in the second after";
                EXPECT_GE(after, std::floor(expected) - 1) << "frames in the second after";
            }
        }
    }
}

// A browser that calls back every `period` (60 Hz unless said) and, held up
// by its own painting for `hitch` once a second, calls back late and, where
// it held back more than one frame, once more at once: as WebKit does.
Played play_with_hitches(Ms hitch, Ms period = Ms{1000.0 / 60}) {
    AnimationFramePacer pacer;
    Played run;
    Ms last{0};
    const auto call_back = [&](Ms at) {
        last = at;
        const Clock::time_point now{std::chrono::duration_cast<Clock::duration>(at)};
        run.callbacks.push_back(now);
        if (pacer.frame_due(now)) {
            run.frames.push_back(now);
        }
    };
    int held = 0;
    for (std::int64_t k = 0;; ++k) {
        const Ms due = Ms{250} + period * static_cast<double>(k);
        if (due - Ms{250} >= played) {
            return run;
        }
        const Ms hitch_starts{std::floor(due / Ms{1000}) * 1000.0 + 500.0};
        if (due >= hitch_starts && due < hitch_starts + hitch) {
            ++held;
            continue;
        }
        if (held > 0) {
            const Ms resumed = hitch_starts + hitch;
            run.resumed.emplace_back(std::chrono::duration_cast<Clock::duration>(resumed));
            call_back(resumed);
            if (held > 1) {
                call_back(resumed + Ms{1});
            }
            held = 0;
        }
        if (due > last) {
            call_back(due);
        }
    }
}

// The game makes up the frames that a hitch held back, as the browser does:
// on a 60 Hz display it runs every callback after a hitch of up to three
// frames. It makes up two frames at most, though: after a long stall (a
// hidden tab) it goes on at its pace.
TEST(AnimationFramePacer, AFrameHeldBackByAHitchIsMadeUp) {
    enum class Holds { every_callback, its_pace };
    struct Case {
        Ms hitch;
        Holds holds;
    };
    const Case cases[] = {
        {Ms{5}, Holds::every_callback},  {Ms{20}, Holds::every_callback}, {Ms{35}, Holds::every_callback},
        {Ms{50}, Holds::every_callback}, {Ms{90}, Holds::its_pace},       {Ms{250}, Holds::its_pace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hitches of " + std::to_string(c.hitch.count()) + " ms");
        const Played run = play_with_hitches(c.hitch);
        EXPECT_LE(most_in_a_second(run.frames), AnimationFramePacer::most_in_a_second);
        ASSERT_FALSE(run.resumed.empty());
        switch (c.holds) {
        case Holds::every_callback:
            EXPECT_EQ(run.frames.size(), run.callbacks.size()) << "every callback runs a frame";
            break;
        case Holds::its_pace:
            for (const Clock::time_point resumed : run.resumed) {
                const auto after = frames_between(run.frames, resumed, resumed + milliseconds{100});
                EXPECT_LE(after, 8U) << "frames in the 100 ms after: six at its pace, and two made up";
            }
            break;
        }
    }
}

// Two frames behind at most, the game runs every frame a browser offers
// after hitches of up to 55 ms on a 60 Hz display. WebKitGTK here calls back
// every 16.25 ms, a little faster, and holds a callback 35 to 55 ms at each
// repaint: the game catches up on the callbacks that come early, and runs
// within 1 % of 60 a second after hitches of up to 45 ms.
TEST(AnimationFramePacer, HitchesCostNoFramesTheBrowserOffers) {
    struct Case {
        Ms period;
        Ms hitch;
        double share; // of the frames offered, up to 60 a second
    };
    const Ms sixty_hertz{1000.0 / 60};
    const Case cases[] = {
        {sixty_hertz, Ms{20}, 1.0}, {sixty_hertz, Ms{40}, 1.0}, {sixty_hertz, Ms{55}, 1.0},
        {Ms{16.25}, Ms{20}, 0.99},  {Ms{16.25}, Ms{35}, 0.99},  {Ms{16.25}, Ms{45}, 0.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.period.count()) + " ms callbacks, hitches of " + std::to_string(c.hitch.count()) +
                     " ms");
        const Played run = play_with_hitches(c.hitch, c.period);
        const double span = Ms{run.callbacks.back() - run.callbacks.front()} / seconds{1};
        const double offered = std::min(60.0, static_cast<double>(run.callbacks.size() - 1) / span);
        const double fps = static_cast<double>(run.frames.size() - 1) / span;
        EXPECT_GE(fps, offered * c.share) << "frames a second";
        EXPECT_LE(most_in_a_second(run.frames), AnimationFramePacer::most_in_a_second);
    }
}

} // namespace
