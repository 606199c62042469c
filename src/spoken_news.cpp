/*
 * Gathers changed lines frame by frame until due() may speak, then says their latest text and
 * starts over. A line is marked only when lines_ already holds an earlier panel, which is why
 * due() can read lines_ unchecked once something has moved.
 */
#include "spoken_news.hpp"

#include <algorithm>

void SpokenNews::panel(const Lines& lines) {
    if (lines_) {
        for (std::size_t line = 0; line < lines.size(); ++line) {
            moved_[line] = moved_[line] || lines[line] != (*lines_)[line];
        }
    }
    lines_ = lines;
}

std::optional<std::string> SpokenNews::due(Clock::time_point now) {
    if (moved_.none() || now < next_) {
        return std::nullopt;
    }
    std::string text;
    if (moved_[1] || moved_[2]) {
        text = "köpt: ";
        for (const std::size_t line : {std::size_t{1}, std::size_t{2}}) {
            if (moved_[line]) {
                text += (*lines_)[line] + ", ";
            }
        }
    }
    text += (*lines_)[0];
    moved_.reset();
    // "poäng: 7" takes 7 * 90 + 550 = 1180 ms, so there the two seconds decide.
    next_ = now + std::max<Clock::duration>(std::chrono::seconds{2}, saying(text));
    return text;
}

SpokenNews::Clock::duration SpokenNews::saying(const std::string& text) {
    using std::chrono::milliseconds;
    Clock::duration time{};
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c >= '0' && c <= '9') {
            time += milliseconds{550};
        } else if ((byte & 0xC0U) != 0x80U) { // a letter's first byte
            time += milliseconds{90};
        }
    }
    return time;
}
