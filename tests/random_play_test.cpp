// Random play through the real frame, checked after every frame against the
// rules written out again in RulesModel. A failure names its seed; play it
// again alone with
//   TRULLEVIPP_SEED=<seed> trullevipp_tests --gtest_filter='RandomPlay.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "app.hpp"
#include "play_generator.hpp"
#include "rules_model.hpp"
#include "sdl_test_support.hpp"

namespace {

// At 4000 frames the 60-frame income timer comes round 66 times in each seed, so bought automatic
// income shows in the points.
constexpr int frames_per_seed = 4000;
constexpr std::uint64_t fixed_seeds[] = {1, 2, 3, 0x7275'6C6C'6576'6970};

// Gives one event to the game's queue and, where the rules react to it, to the model as well.
// Releases, motion and the wheel go to the game alone: if one of them changed a counter there, the
// next comparison would fail. The model is not told the button, so a press must count the same for
// each of them.
void send(const PlayEvent& event, RulesModel& model) {
    switch (event.kind) {
    case PlayEvent::Kind::press:
        push_press(event.x, event.y, event.button);
        model.press(event.x, event.y);
        break;
    case PlayEvent::Kind::release:
        push_release(event.x, event.y, event.button);
        break;
    case PlayEvent::Kind::motion:
        push_motion(event.x, event.y);
        break;
    case PlayEvent::Kind::wheel:
        push_wheel(event.wheel);
        break;
    case PlayEvent::Kind::quit:
        push_quit();
        model.quit();
        break;
    }
}

// Clamps instead of cutting off the upper bits: a counter at 2^64 + 5 becomes 2^64 - 1 and cannot
// pass for a 5.
std::uint64_t narrow(Counter value) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    return value > top ? top : static_cast<std::uint64_t>(value);
}

// The values are matched to the fields by position, and three neighbours share a type, so a
// swapped pair would still compile.
RulesModel::Counters counters_of(const Game& game) {
    return {game.auto_click_timer, narrow(game.points), narrow(game.per_click), narrow(game.auto_click), game.running};
}

// One seed, one run of the game. After a quit request the frames go on: the
// game's state stays valid, and so the rest of the seed still tests the rules.
void play(std::uint64_t seed, RulesModel::Tally& tally) {
    SCOPED_TRACE("seed " + std::to_string(seed) + "; replay with TRULLEVIPP_SEED=" + std::to_string(seed));
    App app;
    RulesModel model;
    PlayGenerator generator(seed);
    for (int frame = 1; frame <= frames_per_seed; ++frame) {
        const std::vector<PlayEvent> batch = generator.next_batch();
        // The model's timer and income come before the batch, so income paid in this frame can
        // already buy an upgrade in it.
        model.new_frame();
        for (const PlayEvent& event : batch) {
            send(event, model);
        }
        app.run_frame();

        const Game& game = app.game;
        const RulesModel::Counters expected = model.counters();
        const RulesModel::Counters actual = counters_of(game);
        // A failed assertion returns from this function at once and leaves the caller's tally
        // unfilled. These macros need a void function, which is why the tally is an out parameter.
        ASSERT_TRUE(actual == expected) << "frame " << frame << " with " << describe(batch) << "\n  expected "
                                        << describe(expected) << "\n  actual   " << describe(actual);
        ASSERT_TRUE(game.auto_click_timer >= 0 && game.auto_click_timer <= 59)
            << "frame " << frame << ": timer " << game.auto_click_timer;
        ASSERT_GE(game.per_click, 1U) << "frame " << frame;
    }

    // And the window shows the model's numbers.
    SDL_Surface* screen = SDL_GetWindowSurface(app.window.get());
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    const RulesModel::Counters& end = model.counters();
    // The expected picture is composed in the screen's own pixel format, so that the two can be
    // compared.
    const SurfacePtr expected =
        compose(game_frame(std::to_string(end.points), std::to_string(end.per_click), std::to_string(end.auto_click)),
                app.font_face.file, screen->format->format);
    EXPECT_EQ(compare_pixels(*screen, *expected), "") << describe(end);
    tally = model.tally();
}

std::vector<std::uint64_t> seeds_to_play(bool& replaying) {
    const char* chosen = std::getenv("TRULLEVIPP_SEED");
    replaying = chosen != nullptr && *chosen != '\0';
    if (replaying) {
        // Base 0 reads the prefix: "16" and "0x10" are the same seed, while "010" is 8. Text that
        // is no number throws.
        return {std::stoull(chosen, nullptr, 0)};
    }
    return {std::begin(fixed_seeds), std::end(fixed_seeds)};
}

TEST(RandomPlay, EveryFrameMatchesTheModelAndPlayReachesEveryRule) {
    use_dummy_video_driver();
    bool replaying = false;
    RulesModel::Tally total;
    for (const std::uint64_t seed : seeds_to_play(replaying)) {
        RulesModel::Tally tally;
        play(seed, tally);
        // A fatal failure inside play() ends only that call, so the loop has to stop here itself.
        if (HasFatalFailure()) {
            return;
        }
        std::cout << "seed " << seed << ": bought";
        for (std::size_t i = 0; i < tally.bought.size(); ++i) {
            std::cout << ' ' << tally.bought[i];
            total.bought[i] += tally.bought[i];
            total.too_dear[i] += tally.too_dear[i];
        }
        std::cout << "; earned " << tally.earned << ", after quit " << tally.earned_after_quit << ", missed "
                  << tally.missed << '\n';
        total.earned_after_quit += tally.earned_after_quit;
        total.missed += tally.missed;
    }
    if (replaying) {
        return; // a single seed need not reach every rule
    }
    // Play that never reached a rule has not tested it.
    for (std::size_t i = 0; i < total.bought.size(); ++i) {
        // Summed over the fixed seeds, so one seed may miss a rule that another reaches.
        EXPECT_GT(total.bought[i], 0) << "button " << i + 1 << " was never bought";
        EXPECT_GT(total.too_dear[i], 0) << "button " << i + 1 << " was never pressed while too dear";
    }
    EXPECT_GT(total.earned_after_quit, 0) << "no press on the target followed a quit request in its frame";
    EXPECT_GT(total.missed, 0) << "no press missed every control";
}

} // namespace
