#include "play_generator.hpp"

#include <sstream>

namespace {

constexpr int any_button_max = 5; // left, middle, right, the two side buttons

} // namespace

int PlayGenerator::below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

int PlayGenerator::between(int low, int high) { return low + below(high - low + 1); }

bool PlayGenerator::chance(int percent) { return below(100) < percent; }

// A coordinate on a span of pixels or one pixel either side of it, with the
// first and last pixel and their outside neighbours picked far more often than
// chance would.
int PlayGenerator::near_span(int start, int length) {
    if (chance(40)) {
        const int edges[] = {start - 1, start, start + length - 1, start + length};
        return edges[below(4)];
    }
    return between(start, start + length - 1);
}

// Releases and motion go where presses go: over the target they must earn nothing.
PlayEvent PlayGenerator::placed(PlayEvent::Kind kind) {
    PlayEvent event{kind, 0, 0, static_cast<std::uint8_t>(between(1, any_button_max)), 0};
    const int where = below(100);
    if (where < 50) {
        event.x = near_span(368, 64);
        event.y = near_span(268, 64);
    } else if (where < 80) {
        event.x = near_span(640, 160);
        event.y = near_span(10 + 80 * below(7), 70);
    } else {
        event.x = between(-40, 839);
        event.y = between(-40, 639);
    }
    return event;
}

std::vector<PlayEvent> PlayGenerator::next_batch() {
    std::vector<PlayEvent> batch;
    if (chance(35)) {
        return batch; // a frame without input still counts towards the income
    }
    if (chance(1)) {
        // Faster than the frame rate: all of it arrives in one frame.
        const int presses = between(20, 150);
        for (int i = 0; i < presses; ++i) {
            batch.push_back(placed(PlayEvent::Kind::press));
        }
        return batch;
    }
    const int events = between(1, 8);
    for (int i = 0; i < events; ++i) {
        const int kind = below(1000);
        if (kind < 600) {
            batch.push_back(placed(PlayEvent::Kind::press));
        } else if (kind < 750) {
            batch.push_back(placed(PlayEvent::Kind::release));
        } else if (kind < 880) {
            batch.push_back(placed(PlayEvent::Kind::motion));
        } else if (kind < 995) {
            batch.push_back({PlayEvent::Kind::wheel, 0, 0, 0, chance(50) ? between(1, 3) : -between(1, 3)});
        } else {
            batch.push_back({PlayEvent::Kind::quit});
            if (chance(50)) {
                // The press that must still count after the quit request.
                PlayEvent on_target{PlayEvent::Kind::press, between(368, 431), between(268, 331),
                                    static_cast<std::uint8_t>(between(1, any_button_max)), 0};
                batch.push_back(on_target);
            }
        }
    }
    return batch;
}

std::string describe(const PlayEvent& event) {
    std::ostringstream text;
    switch (event.kind) {
    case PlayEvent::Kind::press:
        text << "press " << int{event.button} << " at (" << event.x << ", " << event.y << ")";
        break;
    case PlayEvent::Kind::release:
        text << "release " << int{event.button} << " at (" << event.x << ", " << event.y << ")";
        break;
    case PlayEvent::Kind::motion:
        text << "motion to (" << event.x << ", " << event.y << ")";
        break;
    case PlayEvent::Kind::wheel:
        text << "wheel " << event.wheel;
        break;
    case PlayEvent::Kind::quit:
        text << "quit";
        break;
    }
    return text.str();
}

std::string describe(const std::vector<PlayEvent>& batch) {
    if (batch.empty()) {
        return "no events";
    }
    std::ostringstream text;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        text << (i == 0 ? "" : "; ") << describe(batch[i]);
    }
    return text.str();
}
