#pragma once

#include <string>
#include <string_view>

// The counters have no upper bound in the rules. With automatic income the
// points grow with the square of the presses, so 64 bits could wrap after days
// of scripted play. 128 bits do not fill in any play; should they, a counter
// stays at its largest value rather than wrapping to a small one.
__extension__ using Counter = unsigned __int128;

inline constexpr Counter counter_max = ~Counter{0};

constexpr Counter saturating_add(Counter a, Counter b) { return b > counter_max - a ? counter_max : a + b; }

// Plain decimal digits: no grouping, no leading zeros, no sign.
std::string to_decimal(Counter value);

// A text line with a number in it, such as "kost: 50" or "+1 per klick".
std::string with_number(std::string_view before, Counter number, std::string_view after = {});
