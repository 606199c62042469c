/*
 * Spells 128-bit counters digit by digit, since std::to_string does not take them, and sets them
 * into text lines.
 */
#include "counter.hpp"

#include <algorithm>

std::string to_decimal(Counter value) {
    std::string digits;
    // Tests after the first digit, so zero gives "0"; 50 comes out as "05" until reversed.
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    // Not std::ranges: the libc++ of Debian's emscripten lacks its algorithms.
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string with_number(std::string_view before, Counter number, std::string_view after) {
    std::string line{before};
    line += to_decimal(number);
    line += after;
    return line;
}
