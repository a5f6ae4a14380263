/*
 * Checks comparison, upper-casing and substring extraction of Text against small tables of cases.
 * Codes above 127 are written as hex escapes, and an extended key is a zero code followed by a
 * second one. Substring positions count from 1, and arguments out of range must raise RunError 5.
 */
#include <gtest/gtest.h>

#include "console/text.h"

using namespace dodoveze;

TEST(CompareText, OrdersByUnsignedCodesThenLength) {
    struct Case {
        Text a, b;
        Order expected;
    };
    const Case cases[] = {
        {"", "Y", Order::less},        {"5", "0", Order::greater},          {"55", "5", Order::greater},
        {"Y", "Y", Order::equal},      {Text{'\0', ';'}, "0", Order::less},  // an extended key is below "0"
        {"\x84", "z", Order::greater},  // codes above 127 are not negative
        {"N", "Y", Order::less},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compare_text(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(ToUpper, LettersAndTheSevenAccentedPairs) {
    struct Case {
        Text in, out;
    };
    const Case cases[] = {
        {"y", "Y"},
        {"smith", "SMITH"},
        {"\x84", "\x8E"},
        {"\x94", "\x99"},
        {"\x81", "\x9A"},
        {"\x82", "\x90"},
        {"\xA4", "\xA5"},
        {"\x86", "\x8F"},
        {"\x87", "\x80"},
        {"\xE1", "\xE1"},  // sharp s has no capital
        {Text{'\0', 'a'}, Text{'\0', 'A'}},  // only the second code can change
        {"1-2 {x}", "1-2 {X}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_upper(c.in), c.out);
}

TEST(Substring, TakesAtMostTheLengthFromTheStart) {
    const Text text(85, 'a');
    Text numbered;
    // Each character's code equals its position counted from 1, so start 5 with length 80 must
    // give codes 5 to 84.
    for (int i = 1; i <= 85; ++i)
        numbered += static_cast<char>(i);
    EXPECT_EQ(substring(numbered, 5, 80), numbered.substr(4, 80));
    EXPECT_EQ(substring(numbered, 90, 5), "");
    EXPECT_EQ(substring(numbered, 85, 5), Text(1, static_cast<char>(85)));
    EXPECT_EQ(substring(text, 1, 0), "");
}

TEST(Substring, BadArgumentsAreError5) {
    // Starts 0 and -3 lie before position 1; the last pair has a valid start, so only its negative
    // length can cause the error.
    for (auto [start, length] : {std::pair{0L, 1L}, {-3L, 1L}, {1L, -1L}}) {
        try {
            substring("abc", start, length);
            ADD_FAILURE() << "no error for " << start << ", " << length;
        } catch (const RunError& e) {
            EXPECT_EQ(e.number, 5);
        }
    }
}
