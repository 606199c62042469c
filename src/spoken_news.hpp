#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <optional>
#include <string>

// What a screen reader is told as the game goes on: a purchase, and the points
// while they change. The latest news comes when it is due, and never sooner
// than the last can have been said: at least two seconds apart, more for a
// longer line, reckoned at eSpeak NG's usual rate in Swedish (175 words a
// minute), 0.55 s a digit, as each digit of a number becomes a word or two,
// and 0.09 s any other character ("poäng: 1234" takes 2.83 s). Nothing while
// idle.
class SpokenNews {
public:
    using Clock = std::chrono::steady_clock;
    using Lines = std::array<std::string, 3>;

    // The status panel's lines after a frame. The first call only learns them.
    void panel(const Lines& lines);

    // The news to say at `now`, if any is due: "köpt: " with the lines that a
    // purchase changed and the points, or the points alone.
    std::optional<std::string> due(Clock::time_point now);

    // How long a screen reader takes to say `text`, a UTF-8 line.
    static Clock::duration saying(const std::string& text);

private:
    std::optional<Lines> lines_;
    std::bitset<3> moved_; // the lines changed since the last news
    Clock::time_point next_ = Clock::time_point::min();
};
