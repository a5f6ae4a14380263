/*
 * Draws the title screen and runs the dollar-sign border on a headless console, then compares
 * cells, colours, leftover keys and the virtual clock with exact values. Border tests set up their
 * keys or break before the call, because run_marquee_border holds control until one of them ends
 * it. Signs stand five cells apart, so a frame is described by their positions on its four edges.
 */
#include <gtest/gtest.h>

#include "screens/publisher.h"
#include "screens/title.h"
#include "tests/harness.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

struct TitleTest : ::testing::Test {
    // Console is built from host, so host must stay declared before it.
    HeadlessHost host;
    KeyScript& script = host.script;
    Console console{host};
    const Screen& screen() { return console.screen; }
};

// The dollar signs of a border frame: row 1, row 22, column 80, column 1.
struct Frame {
    std::vector<int> top, bottom, right, left;
};

Frame frame_on(const Screen& screen) {
    Frame f;
    for (int c = 1; c <= 80; ++c) {
        if (screen.at(1, c).code == '$') f.top.push_back(c);
        if (screen.at(22, c).code == '$') f.bottom.push_back(c);
    }
    // Rows 1 and 22 belong to the loop above, so a sign in a corner counts once, as part of the
    // top or bottom edge.
    for (int r = 2; r <= 21; ++r) {
        if (screen.at(r, 80).code == '$') f.right.push_back(r);
        if (screen.at(r, 1).code == '$') f.left.push_back(r);
    }
    return f;
}

std::vector<int> every_fifth(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; i += 5)
        v.push_back(i);
    return v;
}

}  // namespace

TEST_F(TitleTest, TitleScreenRowsAndColours) {
    clear_screen(console);
    draw_title_screen(console);
    for (int row : {1, 8, 18, 19, 20, 21, 22, 23, 24, 25})
        EXPECT_EQ(row_text(screen(), row), Text(80, ' ')) << row;
    // Banner in yellow within columns 12 to 66, PRESENTS in light red within 27 to 51.
    for (int row = 2; row <= 7; ++row) {
        const int first = row <= 4 ? 12 : 27;
        const int last = row <= 4 ? 66 : 51;
        for (int c = 1; c <= 80; ++c) {
            if (c < first || c > last) {
                EXPECT_EQ(screen().at(row, c).code, ' ') << row << "," << c;
            }
        }
        // Column 1 lies left of the lettering, so the leading blanks must carry the row's colour
        // too.
        EXPECT_EQ(attribute_at(screen(), row, 1), make_attribute(row <= 4 ? 14 : 12, 0));
        EXPECT_NE(cells(screen(), row, first, last - first + 1), Text(static_cast<std::size_t>(last - first + 1), ' '));
    }
    // The logo box at rows 9 to 14 from column 14, in its six colours.
    const int colours[] = {4, 15, 1, 4, 15, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(attribute_at(screen(), 9 + i, 14), make_attribute(colours[i], 0)) << i;
        EXPECT_EQ(attribute_at(screen(), 9 + i, 60), make_attribute(colours[i], 0)) << i;
    }
    EXPECT_EQ(cells(screen(), 9, 14, 1), "\xC9");
    EXPECT_EQ(cells(screen(), 9, 60, 1), "\xBB");
    EXPECT_EQ(cells(screen(), 14, 14, 1), "\xC8");
    EXPECT_EQ(cells(screen(), 12, 13, 1), " ");
    EXPECT_EQ(cells(screen(), 15, 3, 56), Text(publisher_contact_line));
    EXPECT_EQ(attribute_at(screen(), 15, 3), make_attribute(1, 0));
    EXPECT_EQ(cells(screen(), 16, 1, 18), " Node APPLICATION ");
    EXPECT_EQ(attribute_at(screen(), 16, 2), make_attribute(15, 3));
    EXPECT_EQ(attribute_at(screen(), 16, 1), make_attribute(7, 0));
    EXPECT_EQ(cells(screen(), 17, 1, 23), " PRESS anykey to start ");
    EXPECT_EQ(attribute_at(screen(), 17, 1), make_attribute(15, 3));
    EXPECT_EQ(screen().row, 18);
    EXPECT_EQ(screen().column, 1);
    EXPECT_EQ(screen().attribute, make_attribute(15, 3));
}

TEST_F(TitleTest, AKeyAlreadyWaitingMeansNoBorder) {
    clear_screen(console);
    console.keyboard.type_ahead = {Text{'\0', 59}, "y"};
    run_marquee_border(console);
    EXPECT_EQ(row_text(screen(), 1), Text(80, ' '));
    EXPECT_EQ(console.keyboard.type_ahead, (KeyStore{"y"}));
    EXPECT_EQ(console.now(), 0);
}

TEST_F(TitleTest, TheBorderStopsOnlyAfterTheFifthFrame) {
    clear_screen(console);
    set_colors(console, 15, 3);
    // A key pressed during the second cycle, at its third frame.
    script.events.push_back({7 * cycles_per_tick + 10, "x", false});
    // Y arrives after x has already asked for the stop, so it must stay in the buffer while frames
    // 8 to 10 finish the cycle.
    script.events.push_back({7 * cycles_per_tick + 20, "Y", false});
    run_marquee_border(console);
    const Frame f = frame_on(screen());
    // Top signs start at column 1 in frame 1 and shift left one column a frame, wrapping by fives:
    // 1 - 4 + 5 = 2 in frame 5. The bottom runs the other way: 2 + 4 - 5 = 1.
    EXPECT_EQ(f.top, every_fifth(2, 77));
    EXPECT_EQ(f.bottom, every_fifth(1, 76));
    EXPECT_EQ(f.right, (std::vector<int>{6, 11, 16, 21}));
    EXPECT_EQ(f.left, (std::vector<int>{2, 7, 12, 17}));
    // Two cycles of five frames, one frame per clock tick.
    EXPECT_EQ(console.now(), 10 * cycles_per_tick);
    EXPECT_EQ(console.keyboard.type_ahead, (KeyStore{"Y"}));
    // Column 40 falls between the signs at 37 and 42, so this checks that the border's blanks take
    // the current colours as well.
    EXPECT_EQ(attribute_at(screen(), 1, 40), make_attribute(15, 3));
    EXPECT_EQ(row_text(screen(), 23), Text(80, ' '));
}

TEST_F(TitleTest, EachFrameMovesTheSignsOneStep) {
    // Stop after frame 1 by running out of keys, and look at it.
    clear_screen(console);
    script.events.push_back({cycles_per_tick / 2, {}, true});  // break: not a key, does not stop it
    try {
        // The break comes half a tick in, with frame 1 already drawn, and the throw leaves that
        // frame on the screen. A normal return would reach FAIL, which leaves the test before the
        // checks below.
        run_marquee_border(console);
        FAIL();
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::break_request);  // honoured at the border's next print
    }
    const Frame f = frame_on(screen());
    EXPECT_EQ(f.top, every_fifth(1, 76));
    EXPECT_EQ(f.bottom, every_fifth(2, 77));
    EXPECT_EQ(f.right, (std::vector<int>{5, 10, 15, 20}));
    EXPECT_EQ(f.left, (std::vector<int>{3, 8, 13, 18}));
}
