#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// One input event of random play, as the player's mouse and desktop would send it.
struct PlayEvent {
    enum class Kind { press, release, motion, wheel, quit };
    Kind kind = Kind::press;
    int x = 0;
    int y = 0;
    std::uint8_t button = 1;
    int wheel = 0;
};

std::string describe(const PlayEvent& event);
std::string describe(const std::vector<PlayEvent>& batch);

// Seeded random play: one batch of events per frame. Presses, releases and
// motion lean towards the target and the upgrade buttons, their edges and the
// pixels just outside, so that long play buys every button; the rest land
// anywhere in and around the window. The same seed gives the same batches on
// every machine.
class PlayGenerator {
public:
    explicit PlayGenerator(std::uint64_t seed) : random_(seed) {}

    std::vector<PlayEvent> next_batch();

private:
    int below(int n);
    int between(int low, int high); // both included
    bool chance(int percent);
    int near_span(int start, int length);

    PlayEvent placed(PlayEvent::Kind kind);

    std::mt19937_64 random_; // its output is fixed by the C++ standard, unlike the distributions
};
