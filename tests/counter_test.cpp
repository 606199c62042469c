/*
 * Checks the counter's decimal text and its capped addition, at small values and around the edges
 * of 64 and 128 bits.
 */
#include <gtest/gtest.h>

#include "counter.hpp"

namespace {

// The first value that no longer fits 64 bits, so a case using it fails if a step narrows to 64
// bits.
constexpr Counter two_to_the_64 = Counter{1} << 64;

TEST(ToDecimal, WritesPlainDigits) {
    struct Case {
        Counter value;
        const char* digits;
    };
    const Case cases[] = {
        {0, "0"},
        {9, "9"},
        {10, "10"},
        {1000, "1000"},
        {two_to_the_64, "18446744073709551616"},
        {counter_max, "340282366920938463463374607431768211455"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_decimal(c.value), c.digits);
    }
}

TEST(WithNumber, JoinsThePiecesWithNothingBetween) {
    EXPECT_EQ(with_number("+", 0, " auto klick"), "+0 auto klick");
    EXPECT_EQ(with_number("kost: ", 50), "kost: 50");
}

TEST(SaturatingAdd, StopsAtTheTopInsteadOfWrapping) {
    struct Case {
        Counter a;
        Counter b;
        Counter sum;
    };
    // In plain unsigned arithmetic counter_max - 1 plus 2 would wrap to 0; here it must stay at
    // counter_max.
    const Case cases[] = {
        {0, 0, 0},
        {2, 3, 5},
        {two_to_the_64 - 1, 1, two_to_the_64},
        {counter_max - 1, 1, counter_max},
        {counter_max - 1, 2, counter_max},
        {counter_max, counter_max, counter_max},
        {1, counter_max, counter_max},
    };
    for (const Case& c : cases) {
        // Compared as decimal text, so a mismatch prints readable digits.
        EXPECT_EQ(to_decimal(saturating_add(c.a, c.b)), to_decimal(c.sum))
            << to_decimal(c.a) << " + " << to_decimal(c.b);
    }
}

} // namespace
