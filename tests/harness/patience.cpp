/*
 * Keeps long waits visible by printing a line to stderr at intervals; it never ends a wait itself.
 */
#include "patience.hpp"

#include <iostream>
#include <utility>

namespace {

constexpr std::chrono::seconds between_notes{10};

} // namespace

Patience::Patience(std::string awaited)
    : awaited_(std::move(awaited)), started_(Clock::now()), next_note_(started_ + between_notes) {}

void Patience::note(const std::string& last_look) {
    const Clock::time_point now = Clock::now();
    if (now < next_note_) {
        return;
    }
    // Counted from now, not from the missed time, so a late call prints one note instead of a
    // burst.
    next_note_ = now + between_notes;
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - started_);
    std::cerr << "still waiting after " << waited.count() << " s for " << awaited_;
    if (!last_look.empty()) {
        std::cerr << "; the last look: " << last_look;
    }
    std::cerr << std::endl;
}
