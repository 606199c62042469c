/*
 * Keeps the score of a clicking game in plain integers. Each frame begins with the timer step,
 * which may pay income, and then takes that frame's presses and quit requests in the order they
 * came. A press earns, buys, is refused as too dear or misses, and adds to exactly one tally. The
 * counters carry over from frame to frame, while the note of a quit request lasts only until the
 * next frame begins.
 */
#include "rules_model.hpp"

#include <stdexcept>

namespace {

struct Offer {
    std::uint64_t cost;
    std::uint64_t per_click;
    std::uint64_t auto_click;
};

// The upgrade panel from top to bottom: each box 160 x 70 at x = 640, one
// every 80 rows from y = 10.
constexpr std::array<Offer, 7> offers{{
    {50, 1, 0},
    {200, 0, 1},
    {500, 10, 0},
    {1000, 0, 5},
    {1000, 20, 0},
    {5000, 100, 0},
    {20000, 400, 50},
}};

// Random play never gets near 2^64; if it ever did, the model would be wrong
// rather than the game, so it stops instead of wrapping.
std::uint64_t plus(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw std::overflow_error("the model's counters ran out of 64 bits");
    }
    return sum;
}

bool on_target(int x, int y) { return x >= 368 && x <= 431 && y >= 268 && y <= 331; }

} // namespace

void RulesModel::new_frame() {
    quit_this_frame_ = false;
    counters_.auto_click_timer += 1;
    // The timer stays within 0 to 59, and the first income falls on the 60th frame.
    if (counters_.auto_click_timer == 60) {
        counters_.auto_click_timer = 0;
        counters_.points = plus(counters_.points, counters_.auto_click);
    }
}

void RulesModel::press(int x, int y) {
    if (on_target(x, y)) {
        counters_.points = plus(counters_.points, counters_.per_click);
        ++(quit_this_frame_ ? tally_.earned_after_quit : tally_.earned);
        return;
    }
    for (std::size_t i = 0; i < offers.size(); ++i) {
        // For i = 2 the box covers rows 170 to 239; a press on rows 240 to 249, between boxes, is
        // a miss.
        const int top = 10 + 80 * static_cast<int>(i);
        if (x >= 640 && x <= 799 && y >= top && y <= top + 69) {
            const Offer& offer = offers[i];
            // Points equal to the cost are enough: 50 points buy the first offer and leave 0.
            if (counters_.points < offer.cost) {
                ++tally_.too_dear[i];
                return;
            }
            counters_.points -= offer.cost;
            counters_.per_click = plus(counters_.per_click, offer.per_click);
            counters_.auto_click = plus(counters_.auto_click, offer.auto_click);
            ++tally_.bought[i];
            return;
        }
    }
    ++tally_.missed;
}

void RulesModel::quit() {
    // Nothing sets this back, yet later presses still earn and buy.
    counters_.running = false;
    quit_this_frame_ = true;
}

std::string describe(const RulesModel::Counters& counters) {
    return "poäng " + std::to_string(counters.points) + ", per klick " + std::to_string(counters.per_click) +
           ", auto klick " + std::to_string(counters.auto_click) + ", timer " +
           std::to_string(counters.auto_click_timer) + (counters.running ? ", running" : ", stopping");
}
