/*
 * Exercises the path from typed keys to an answer: the rules that turn a finished buffer into a
 * text or a number, the polling of single keys, the ring that holds keys typed ahead, and line
 * entry with its echo. The plain tests run tables through functions that need no console. The
 * fixture's tests queue script events, or put keys straight into the console's type-ahead, and
 * then compare the returned value with the screen cells, the cursor and the scheduled tones. Keys
 * must be queued before the read: an entry that runs out of them ends in KeysExhausted instead of
 * waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "tests/harness.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

// The members are initialised in the order they are declared, so host has to stay first: script
// refers into it and console is built on it.
struct EntryTest : ::testing::Test {
    HeadlessHost host;
    KeyScript& script = host.script;
    Console console{host};
    // Makes one key of each character. An extended key is two bytes that belong together, so it
    // has to go through type_key instead.
    void type(const Text& characters) {
        for (char c : characters)
            script.events.push_back({-1, Text(1, c), false});
    }
    void type_key(const Text& key) { script.events.push_back({-1, key, false}); }
    Screen& screen() { return console.screen; }
};

}  // namespace

// Leading blanks, tabs and line feeds are skipped. A quote found there takes all up to the next
// quote or the end, commas included; without one the first comma ends the value. Trailing blanks
// stay, and a quote further in is an ordinary character.
TEST(ValueRules, TurnTheBufferIntoTheAnswer) {
    struct Case {
        Text buffer, value;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"   John,Paul", "John"},
        {"\"John, Paul\"", "John, Paul"},
        {"\t\n \"Smith, Jr\" trailing", "Smith, Jr"},
        {"\"unclosed, quote", "unclosed, quote"},
        {"12 Elm St.  ", "12 Elm St.  "},
        {"a\"b\"", "a\"b\""},
        {"\"  leading\"", "  leading"},
        {",x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply_value_rules(c.buffer), c.value) << c.buffer;
}

// The longest start that reads as a number counts and the rest is ignored, so "12E+" is 12 and no
// number at all is 0. D works as E does: 2D2 is 2 times 100. A bare & means octal like &O and &Q:
// &17 is 8 + 7 = 15.
TEST(NumberRules, ReadTheLeadingNumber) {
    struct Case {
        Text buffer;
        double value;
    };
    const Case cases[] = {
        {"12abc", 12}, {"abc", 0},       {"", 0},        {"  -7", -7}, {"+3", 3},    {"1E3", 1000}, {"1e3", 1000},
        {"2D2", 200},  {"1.5E-1", 0.15}, {"1.2.3", 1.2}, {".5", 0.5},  {"-", 0},     {".", 0},      {"&H10", 16},
        {"&h1f", 31},  {"&O17", 15},     {"&o17", 15},   {"&Q17", 15}, {"&q17", 15}, {"&17", 15},   {"&B101", 5},
        {"&b101", 5},  {"&hFf", 255},    {"&", 0},       {"&Hzz", 0},  {"12E", 12},  {"12E+", 12},  {"3 4", 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(apply_number_rules(c.buffer), c.value) << c.buffer;
}

TEST(NumberRules, StoringRoundsHalvesToEvenAndChecksTheRange) {
    struct Case {
        double value;
        int stored;
    };
    // The range is checked after rounding: -32768.5 goes to the even -32768 and fits, while
    // 32767.5 goes to the even 32768 and does not.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {32767.4, 32767}, {-32768.5, -32768}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(to_whole_number(c.value), c.stored) << c.value;
    for (double bad : {40000.0, 32767.5, -32769.0, HUGE_VAL, std::nan("")}) {
        try {
            to_whole_number(bad);
            // Reached when nothing was thrown; it does not end the test, so the remaining values
            // are still tried.
            ADD_FAILURE() << bad;
        } catch (const RunError& e) {
            EXPECT_EQ(e.number, 6);
        }
    }
}

TEST_F(EntryTest, PollKeyReturnsNothingOrTheNextKey) {
    EXPECT_EQ(poll_key(console), "");
    // An extended key is one entry of two bytes, and one poll returns it whole.
    console.keyboard.type_ahead = {Text{'\0', 59}, "y"};
    EXPECT_EQ(poll_key(console), (Text{'\0', 59}));
    EXPECT_EQ(poll_key(console), "y");
    EXPECT_EQ(poll_key(console), "");
}

TEST_F(EntryTest, PollThatFindsAKeyHonoursTheBreakRequest) {
    console.keyboard.break_requested = true;
    EXPECT_EQ(poll_key(console), "");  // no key: the request waits
    console.keyboard.type_ahead = {"a", "b"};
    try {
        poll_key(console);
        FAIL();
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::break_request);
    }
    // The break throws away the whole type-ahead, including the "b" that no poll had reached.
    EXPECT_TRUE(console.keyboard.type_ahead.empty());
}

TEST_F(EntryTest, PromptedEntryPrintsThePromptAndNoQuestionMark) {
    move_cursor(console, 12, 14);
    type("Night Owl\r");
    const Text prompt = "ENTER Sysop ALIAS: ";
    EXPECT_EQ(read_line(console, &prompt, false), "Night Owl");
    // 19 characters of prompt and 9 of answer fill the 28 cells exactly, so a question mark
    // between them would show.
    EXPECT_EQ(cells(screen(), 12, 14, 28), "ENTER Sysop ALIAS: Night Owl");
    EXPECT_EQ(screen().row, 13);
    EXPECT_EQ(screen().column, 1);
    EXPECT_FALSE(screen().cursor_visible);
}

TEST_F(EntryTest, QuestionMarkEntryOnEmptyLine) {
    move_cursor(console, 16, 3);
    type("\r");
    EXPECT_EQ(read_line(console, nullptr, true), "");
    // The question mark is followed by one blank; the third cell shows that Enter itself leaves no
    // mark.
    EXPECT_EQ(cells(screen(), 16, 3, 3), "?  ");
    EXPECT_EQ(screen().row, 17);
    EXPECT_EQ(screen().column, 1);
}

TEST_F(EntryTest, CursorIsShownOnlyWhileTheEntryWaits) {
    move_cursor(console, 5, 5);
    EXPECT_FALSE(screen().cursor_visible);
    try {
        read_line(console, nullptr, false);
    } catch (const KeysExhausted&) {
    }
    // The exception leaves the console as it was during the wait, which is the moment to look at
    // the cursor.
    EXPECT_TRUE(screen().cursor_visible);
}

TEST_F(EntryTest, BackspaceLeftArrowAndEscEdit) {
    move_cursor(console, 3, 1);
    // The buffer goes abc, ab, a (the left arrow deletes too), aX, a, empty, Z.
    type("abc\b");
    type_key(Text{'\0', 75});
    type("X\b\bZ\r");
    EXPECT_EQ(read_line(console, nullptr, false), "Z");
    EXPECT_EQ(cells(screen(), 3, 1, 4), "Z   ");

    move_cursor(console, 4, 1);
    // The first two backspaces meet an empty buffer and do nothing; Esc then wipes all ten digits
    // from both the buffer and the screen.
    type(
        "\b\b0123456789\x1b"
        "ok\r");
    EXPECT_EQ(read_line(console, nullptr, false), "ok");
    EXPECT_EQ(cells(screen(), 4, 1, 12), "ok          ");
}

TEST_F(EntryTest, BackspaceAtColumnOneGoesToTheRowAbove) {
    move_cursor(console, 6, 79);
    // The a and b fill columns 79 and 80 and c wraps to row 7. The first backspace clears c, the
    // second has to climb back to row 6 to clear b.
    type("abc\b\b\r");
    EXPECT_EQ(read_line(console, nullptr, false), "a");
    EXPECT_EQ(cells(screen(), 6, 79, 2), "a ");
    EXPECT_EQ(cells(screen(), 7, 1, 1), " ");
}

TEST_F(EntryTest, TheBufferHoldsAtMost255Characters) {
    move_cursor(console, 1, 1);
    type(Text(256, 'q') + "\a\r");
    EXPECT_EQ(read_line(console, nullptr, false), Text(255, 'q'));
    EXPECT_TRUE(console.tones.schedule.empty());  // the ignored bell makes no sound
    // 255 characters are three rows of 80 and 15 more, so column 15 of row 4 holds the last one
    // and column 16 stays blank.
    EXPECT_EQ(cells(screen(), 4, 16, 1), " ");
    EXPECT_EQ(cells(screen(), 4, 15, 1), "q");
}

TEST(KeyStore, KeysCrossingTheRingsEndComeOutInOrderAndAFullStoreTakesNoMore) {
    // A long paste of arrows, function keys, letters of the code page and
    // plain letters, taken a thousand at a time while more arrive: the
    // ring's end is crossed many times on both ways of storing a key.
    KeyStore store;
    // A plain queue given the same keys serves as the model the ring is compared with.
    std::deque<Text> expected;
    const Text whole_keys[] = {Text{'\0', 72}, "\x82", Text{'\0', 59}, "\xE1", Text{'\0', 75}};
    std::size_t n = 0;
    for (int round = 0; round < 20; ++round) {
        while (!store.full()) {
            ++n;
            // Every third key goes in as a single code and the others as whole texts, so both ways
            // of storing are mixed throughout the ring.
            if (n % 3 == 0) {
                const auto letter = static_cast<std::uint8_t>('a' + n % 26);
                store.push_code(letter);
                expected.emplace_back(1, static_cast<char>(letter));
            } else {
                const Text& key = whole_keys[n % std::size(whole_keys)];
                store.push_back(key);
                expected.push_back(key);
            }
        }
        // Neither key is added to expected: if the full store took one, or overwrote its oldest
        // key, the checks below would fail.
        store.push_back(Text{'\0', 80});
        store.push_code('z');
        ASSERT_EQ(store.size(), KeyStore::capacity) << "a full store took more";
        // Relies on a capacity of at least 1000; with less, expected would be empty before the
        // loop ends.
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(store.front(), expected.front()) << round << " " << i;
            store.pop_front();
            expected.pop_front();
        }
    }
    EXPECT_EQ(store.keys(), std::vector<Text>(expected.begin(), expected.end()));
}

TEST_F(EntryTest, AFullBufferStillTakesEveryKeyThatEditsOrEndsTheLine) {
    // An overlong paste, read into the store at once: what follows a full
    // buffer is passed over until a key that acts, which acts as it would
    // one key at a time.
    struct Case {
        std::vector<Text> after;  // keys after 300 q's
        Text answer;
    };
    const Text left_arrow{'\0', 75};
    const Text f1{'\0', 59};
    // Of the 300 q's 255 are stored and 45 passed over. A backspace or left arrow leaves 254,
    // which makes room for the z; Esc empties the buffer, and F1 and the bell change nothing.
    const Case cases[] = {
        {{"\b", "z", "\r"}, Text(254, 'q') + "z"},
        {{left_arrow, "z", "\r"}, Text(254, 'q') + "z"},
        {{"\x1b", "o", "k", "\r"}, "ok"},
        {{f1, "\a", "\r"}, Text(255, 'q')},
        {{"\r"}, Text(255, 'q')},
    };
    for (const Case& c : cases) {
        move_cursor(console, 1, 1);
        // All cases share this store, so each must use up its own keys or the next case would read
        // what is left.
        KeyStore& store = console.keyboard.type_ahead;
        for (int i = 0; i < 300; ++i)
            store.push_back("q");
        for (const Text& key : c.after)
            store.push_back(key);
        // A second line behind the first shows that passing over keys stops at the Enter and does
        // not eat into what follows.
        for (char key : Text("next\r"))
            store.push_back(Text(1, key));
        EXPECT_EQ(read_line(console, nullptr, false), c.answer) << ::testing::PrintToString(c.after);
        EXPECT_EQ(read_line(console, nullptr, false), "next") << "the keys after the line are kept";
    }
    EXPECT_TRUE(console.tones.schedule.empty());
}

TEST_F(EntryTest, ControlCodesAreEchoedThroughPrintingAndStoredOnce) {
    move_cursor(console, 2, 1);
    type("a\tb\a\r");
    EXPECT_EQ(read_line(console, nullptr, false), "a\tb\a");
    // The tab moves the echo on to column 9, yet is stored as one character; the bell takes no
    // cell but sounds once.
    EXPECT_EQ(cells(screen(), 2, 1, 10), "a       b ");
    EXPECT_EQ(console.tones.schedule.size(), 1u);
}

TEST_F(EntryTest, ExtendedKeysAreStoredAsCodeZero) {
    move_cursor(console, 2, 1);
    type_key(Text{'\0', 59});
    type("x\r");
    // Only the zero byte is kept; the 59 behind it is dropped.
    EXPECT_EQ(read_line(console, nullptr, false), (Text{'\0', 'x'}));
}

TEST_F(EntryTest, BreakDuringALineEntryEndsIt) {
    move_cursor(console, 2, 1);
    type("ab");
    // The last field marks a break request, which comes here with no key.
    script.events.push_back({-1, {}, true});
    try {
        read_line(console, nullptr, false);
        FAIL();
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::break_request);
    }
    EXPECT_EQ(cells(screen(), 2, 1, 2), "ab");
}

TEST_F(EntryTest, NumberEntry) {
    move_cursor(console, 19, 3);
    type("2.5 nodes\r");
    EXPECT_DOUBLE_EQ(read_number(console), 2.5);
    // The whole line is echoed after the question mark, though only its leading 2.5 counts as the
    // number.
    EXPECT_EQ(cells(screen(), 19, 3, 11), "? 2.5 nodes");
}
