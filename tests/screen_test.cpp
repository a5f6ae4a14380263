/*
 * Checks how printing changes a 25 by 80 text screen: cell contents, colours, cursor moves,
 * wrapping, scrolling and control codes. Each test gets a fresh console from the fixture, sets the
 * cursor or colours, prints, then reads the cells and cursor back. Rows and columns count from 1.
 * Rows 1 to 24 scroll while row 25 keeps its text, and a full row 24 can leave its scroll pending
 * until later output or a cursor move settles it.
 */
#include <gtest/gtest.h>

#include "tests/harness.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

// A console with no input: every test here only prints.
struct ScreenTest : ::testing::Test {
    // Members are initialised in declaration order, so host must stay above script and console,
    // which are both built from it.
    HeadlessHost host;
    KeyScript& script = host.script;
    Console console{host};
    Screen& screen() { return console.screen; }
    void at(int row, int column) { move_cursor(console, row, column); }
    // Pending defaults to false, so a plain call also asserts that no scroll is waiting.
    void expect_cursor(int row, int column, bool pending = false) {
        EXPECT_EQ(screen().row, row);
        EXPECT_EQ(screen().column, column);
        EXPECT_EQ(screen().pending_scroll, pending);
    }
    // Gives row 1 'A' through row 25 'Y', so a row's letter tells how far it has scrolled. It
    // writes the cells directly, leaving cursor and attribute alone.
    void fill_rows_with_their_number() {
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c)
                screen().at(r, c).code = static_cast<std::uint8_t>('A' + r - 1);
        }
    }
};

}  // namespace

TEST_F(ScreenTest, ClearScreenUsesTheCurrentAttributeAndHomes) {
    set_colors(console, 15, 3);
    // Starts away from home so that the cursor check below proves the clear moved it.
    at(10, 10);
    clear_screen(console);
    for (const Cell& cell : screen().cells)
        EXPECT_EQ(cell, (Cell{32, make_attribute(15, 3)}));
    expect_cursor(1, 1);
    EXPECT_EQ(screen().attribute, make_attribute(15, 3));
}

TEST_F(ScreenTest, SetColorsFoldsBlinkAndBackground) {
    set_colors(console, 1, 15);
    // Background 15 folds to 7, its low three bits.
    EXPECT_EQ(screen().attribute, make_attribute(1, 7));
    // Foreground 20 is 16 + 4: colour 4 with blink on.
    set_colors(console, 20, 0);
    EXPECT_EQ(screen().attribute, make_attribute(4, 0, true));
    print_text(console, "x");
    EXPECT_TRUE(blinks(screen().at(1, 1).attribute));
}

TEST_F(ScreenTest, OutOfRangeArgumentsAreError5) {
    EXPECT_EQ(error_number_of([&] { set_colors(console, 32, 0); }), 5);
    EXPECT_EQ(error_number_of([&] { set_colors(console, 0, 16); }), 5);
    EXPECT_EQ(error_number_of([&] { set_colors(console, -1, 0); }), 5);
    EXPECT_EQ(error_number_of([&] { move_cursor(console, 26, 1); }), 5);
    EXPECT_EQ(error_number_of([&] { move_cursor(console, 0, 1); }), 5);
    EXPECT_EQ(error_number_of([&] { move_cursor(console, 1, 81); }), 5);
    // The bottom right corner is still valid; 0 means no error was raised.
    EXPECT_EQ(error_number_of([&] { move_cursor(console, 25, 80); }), 0);
}

TEST_F(ScreenTest, FitRuleMovesShortTextsToTheNextLineOnly) {
    // From column 50 there are 31 cells left, so 40 characters start on row 6 instead, and the
    // cell at column 50 stays blank.
    at(5, 50);
    print_text(console, Text(40, 'a'));
    EXPECT_EQ(cells(screen(), 6, 1, 40), Text(40, 'a'));
    EXPECT_EQ(cells(screen(), 5, 50, 1), " ");
    expect_cursor(6, 41);

    at(10, 50);
    print_text(console, Text(100, 'b'));  // longer than a line: printed where it stands
    // 100 characters split as 31 on row 10 and 69 on row 11, which leaves the cursor at column 70.
    EXPECT_EQ(cells(screen(), 10, 50, 31), Text(31, 'b'));
    EXPECT_EQ(cells(screen(), 11, 1, 69), Text(69, 'b'));
    expect_cursor(11, 70);
}

TEST_F(ScreenTest, ColumnEightyMovesOnOrLeavesAScrollPending) {
    at(21, 80);
    print_text(console, "$");
    expect_cursor(22, 1);

    at(1, 1);
    print_text(console, Text(80, 'x'));
    expect_cursor(2, 1);

    fill_rows_with_their_number();
    at(24, 1);
    print_text(console, Text(80, 'z'));
    expect_cursor(24, 1, true);
    at(1, 1);  // placing the cursor drops the pending scroll
    // Row 23 still holds its own 'W', so the pending scroll never took place.
    EXPECT_EQ(row_text(screen(), 23), Text(80, 'W'));
    EXPECT_EQ(row_text(screen(), 24), Text(80, 'z'));
}

TEST_F(ScreenTest, LineEndAfterAFullBottomRowScrollsTwice) {
    fill_rows_with_their_number();
    at(24, 1);
    print_text(console, Text(80, 'z'));
    end_line(console);
    // The pending scroll lifts the z row to 23 and the line end itself lifts it to 22. Two scrolls
    // also bring 'C' to the top, while row 25 keeps 'Y'.
    EXPECT_EQ(row_text(screen(), 22), Text(80, 'z'));
    EXPECT_EQ(row_text(screen(), 23), Text(80, ' '));
    EXPECT_EQ(row_text(screen(), 24), Text(80, ' '));
    EXPECT_EQ(row_text(screen(), 25), Text(80, 'Y'));
    EXPECT_EQ(row_text(screen(), 1), Text(80, 'C'));
    expect_cursor(24, 1);
}

TEST_F(ScreenTest, LineEndOnRowTwentyFiveScrollsRowsOneToTwentyFour) {
    fill_rows_with_their_number();
    set_colors(console, 2, 1);
    at(25, 5);
    end_line(console);
    EXPECT_EQ(row_text(screen(), 1), Text(80, 'B'));
    EXPECT_EQ(row_text(screen(), 23), Text(80, 'X'));
    EXPECT_EQ(row_text(screen(), 24), Text(80, ' '));
    // The row that scrolls in takes the current colours.
    EXPECT_EQ(attribute_at(screen(), 24, 1), make_attribute(2, 1));
    EXPECT_EQ(row_text(screen(), 25), Text(80, 'Y'));
    expect_cursor(24, 1);
}

TEST_F(ScreenTest, GlyphsPastTheEndOfRowTwentyFiveScrollAtOnce) {
    fill_rows_with_their_number();
    at(25, 79);
    print_characters(console, "pqr");  // as an echo does: no fit rule
    EXPECT_EQ(cells(screen(), 25, 79, 2), "pq");
    // "p" and "q" fill columns 79 and 80 of row 25; "r" then scrolls rows 1 to 24 once and lands
    // at the start of the blank row 24.
    EXPECT_EQ(cells(screen(), 24, 1, 2), "r ");
    EXPECT_EQ(row_text(screen(), 23), Text(80, 'X'));
    expect_cursor(24, 2);
}

TEST_F(ScreenTest, ControlCodes) {
    struct Case {
        int row, column;
        Text text;
        int expect_row, expect_column;
    };
    // Tab stops are 8 apart (1, 9, 17), and column 79 has none left, so it wraps. Moving right
    // wraps from row 5 but stays put at column 80 of rows 24 and 25; moving down stops at row 24.
    const Case cases[] = {
        {3, 3, "\t", 3, 9},       {3, 9, "\t", 3, 17},    {3, 79, "\t", 4, 1},    {5, 5, "\x0B", 1, 1},
        {5, 5, "\n", 6, 1},       {5, 5, "\r", 6, 1},     {5, 80, "\x1C", 6, 1},  {24, 80, "\x1C", 24, 80},
        {25, 80, "\x1C", 25, 80}, {5, 1, "\x1D", 4, 80},  {1, 1, "\x1D", 1, 1},   {1, 4, "\x1E", 1, 4},
        {5, 4, "\x1E", 4, 4},     {23, 4, "\x1F", 24, 4}, {24, 4, "\x1F", 24, 4}, {25, 4, "\x1F", 25, 4},
    };
    for (const Case& c : cases) {
        at(c.row, c.column);
        print_text(console, c.text);
        // The cast prints the code as a number, since a raw control character would be unreadable
        // in a failure message.
        EXPECT_EQ(screen().row, c.expect_row) << int(c.text[0]) << " at " << c.row << "," << c.column;
        EXPECT_EQ(screen().column, c.expect_column) << int(c.text[0]) << " at " << c.row << "," << c.column;
    }
}

TEST_F(ScreenTest, TabWritesBlanksAndFormFeedClears) {
    set_colors(console, 14, 1);
    at(2, 3);
    print_text(console, "a\tb");
    // The tab runs from column 4 to 9, writing five blanks in the current colours before "b".
    EXPECT_EQ(cells(screen(), 2, 3, 8), "a     b ");
    EXPECT_EQ(attribute_at(screen(), 2, 5), make_attribute(14, 1));
    print_text(console, "\x0C");
    EXPECT_EQ(row_text(screen(), 2), Text(80, ' '));
    expect_cursor(1, 1);
    EXPECT_TRUE(console.tones.schedule.empty());
}

TEST_F(ScreenTest, CodesThatAreNotControlsShowAsGlyphs) {
    at(1, 1);
    // The braced list keeps the leading zero character, which would end a string literal at once.
    print_text(console, Text{'\0', '\x01', '\x08', '\x1B', '\xFF'});
    EXPECT_EQ(cells(screen(), 1, 1, 5), (Text{'\0', '\x01', '\x08', '\x1B', '\xFF'}));
    expect_cursor(1, 6);
}

TEST_F(ScreenTest, BellQueuesItsToneAndWritesNothing) {
    at(1, 1);
    print_text(console, "\a");
    ASSERT_EQ(console.tones.schedule.size(), 1u);
    EXPECT_EQ(console.tones.schedule[0].divisor, 1492);
    EXPECT_EQ(console.tones.schedule[0].length, 144);
    expect_cursor(1, 1);
    EXPECT_EQ(screen().at(1, 1).code, 32);
}

TEST_F(ScreenTest, ZoneTab) {
    struct Case {
        int column;
        int expect_row, expect_column;
    };
    // Zones are 14 wide, starting at 1, 15, 29, 43 and 57. From column 57 on, the next zone is the
    // start of the next line.
    const Case cases[] = {{32, 5, 43}, {23, 5, 29}, {1, 5, 15}, {43, 5, 57},
                          {56, 5, 57}, {57, 6, 1},  {70, 6, 1}, {80, 6, 1}};
    for (const Case& c : cases) {
        at(5, c.column);
        print_zone_tab(console);
        EXPECT_EQ(screen().row, c.expect_row) << c.column;
        EXPECT_EQ(screen().column, c.expect_column) << c.column;
    }
}

TEST_F(ScreenTest, EmptyTextAtColumnEightyDoesNothing) {
    at(7, 80);
    print_text(console, "");
    expect_cursor(7, 80);
}

TEST_F(ScreenTest, BreakRequestEndsTheRunAtTheNextPrint) {
    console.keyboard.break_requested = true;
    console.keyboard.type_ahead.push_back("x");
    try {
        print_text(console, "hello");
        // FAIL returns from the test, so the checks after the catch run only once the exception
        // has arrived.
        FAIL() << "no end";
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::break_request);
    }
    // The break also discards typed-ahead keys, and it comes before the first glyph is written.
    EXPECT_TRUE(console.keyboard.type_ahead.empty());
    EXPECT_EQ(screen().at(1, 1).code, 32);
}
