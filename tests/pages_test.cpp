/*
 * Runs the application's pages without a terminal and checks what they leave on screen: text,
 * colours, frame and cursor, by row and column counted from 1. Most tests queue keys in a Headless
 * run first and then call start(), which returns keys_exhausted once an entry wants a key that was
 * not supplied, so the screen stands still at that entry. Pages are reached by typing the worked
 * example through the pages before them, so a change to those answers or their order moves every
 * later stop. Two of the digit-entry tests skip the form and call digit_entry on a bare Console,
 * to control the clock or the key events.
 */
#include <gtest/gtest.h>

#include "screens/publisher.h"
#include "tests/harness.h"
#include "tests/worked_example.h"
#include "script/entries.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

// A run of the worked example stopped at page `page`, waiting for its last answer.
std::unique_ptr<Headless> stopped_at_last_entry_of(int page) {
    // Held by pointer so that the run, and the screen the tests keep references to, stays at one
    // address until the test is done with it.
    auto run = std::make_unique<Headless>();
    type_worked_example(*run, page - 1);
    const auto& answers = worked_example_pages()[static_cast<std::size_t>(page - 1)];
    // Comparing i + 1 with the size leaves out the last answer, and an empty page would simply
    // queue nothing instead of wrapping round below zero.
    for (std::size_t i = 0; i + 1 < answers.size(); ++i)
        run->keys(answers[i]);
    // Any other outcome means the run ended or failed before it reached the entry, and the checks
    // that follow would look at the wrong screen.
    EXPECT_EQ(run->start(), keys_exhausted);
    return run;
}

// One row of the frame, 66 cells wide: a character at each end and 64 between them.
Text frame_row(char left, char middle, char right) { return Text(1, left) + Text(64, middle) + Text(1, right); }

}  // namespace

// The rows are tied together. With the long header the logo starts on row 4, otherwise on row 1;
// it takes six rows, the header line comes next and the frame right below that. So the frame's top
// is 4 + 6 + 1 = 11 or 1 + 6 + 1 = 8.
TEST(Pages, EachPageHasItsHeaderFrameAndLogoColours) {
    struct Case {
        int page;
        bool long_header;
        // Colour of the logo's second and fifth rows, the only ones that differ between pages: 7
        // on page 3, 15 on the others.
        int light;
        Text header_line;
        // Row of the frame's top edge, or 0 for a page without a frame, where the frame checks are
        // skipped.
        int frame_top;
        int frame_colour;
    };
    const Text a = "NODE APPLICATION  from QUORVANTIS-PRESENTS ";
    const std::vector<Case> cases = {
        {1, true, 15, a, 0, 0},
        {2, false, 15, "NODE APPLICATION   from QUORVANTIS-PRESENTS ", 8, 3},
        {3, false, 7, "NODE APPLICATION   from QUORVANTIS-PRESENTS", 8, 3},
        {4, true, 15, a, 11, 15},
        {5, true, 15, a, 11, 15},
        {6, true, 15, a, 11, 15},
        {7, true, 15, a + Text(publisher_phone) + " ", 11, 15},
        {8, true, 15, a, 11, 15},
        {9, true, 15, a, 11, 15},
        {10, true, 15, a, 11, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        auto run = stopped_at_last_entry_of(c.page);
        const Screen& s = run->screen();
        const int logo_top = c.long_header ? 4 : 1;
        if (c.long_header) {
            EXPECT_EQ(cells(s, 1, 1, static_cast<int>(publisher_credit_line.size())), Text(publisher_credit_line));
            EXPECT_EQ(attribute_at(s, 1, 1), make_attribute(1, 7));
            EXPECT_EQ(cells(s, 2, 1, 56), Text(publisher_contact_line));
            EXPECT_EQ(attribute_at(s, 2, 1), make_attribute(4, 3));
            EXPECT_EQ(cells(s, 3, 1, 17), "NODE application ");
            EXPECT_EQ(attribute_at(s, 3, 1), make_attribute(1, 7));
        }
        // The same three colours run twice down the six logo rows, and each row is checked at its
        // first column and at column 47.
        const int colours[6] = {4, c.light, 1, 4, c.light, 1};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(attribute_at(s, logo_top + i, 1), make_attribute(colours[i], 0)) << "logo row " << i + 1;
            EXPECT_EQ(attribute_at(s, logo_top + i, 47), make_attribute(colours[i], 0));
        }
        EXPECT_EQ(cells(s, logo_top, 1, 1), "\xC9");
        const int header_row = logo_top + 6;
        // One cell more than the text is compared, so leftovers directly after the header line
        // would fail the test.
        EXPECT_EQ(cells(s, header_row, 1, static_cast<int>(c.header_line.size()) + 1), c.header_line + " ");
        EXPECT_EQ(attribute_at(s, header_row, 1), make_attribute(15, 0));
        if (c.frame_top == 0) {
            EXPECT_EQ(row_text(s, 11).find('\xBA'), Text::npos);
            continue;
        }
        EXPECT_EQ(c.frame_top, header_row + 1);
        EXPECT_EQ(cells(s, c.frame_top, 1, 66), frame_row('\xC9', '\xCD', '\xBB'));
        // The frame is twelve rows high: two edges with ten rows of sides between them. A top on
        // row 11 puts the bottom on row 22, a top on row 8 puts it on row 19.
        EXPECT_EQ(cells(s, c.frame_top + 11, 1, 66), frame_row('\xC8', '\xCD', '\xBC'));
        for (int r = c.frame_top + 1; r <= c.frame_top + 10; ++r) {
            EXPECT_EQ(cells(s, r, 1, 1), "\xBA");
            EXPECT_EQ(cells(s, r, 66, 1), "\xBA");
        }
        EXPECT_EQ(attribute_at(s, c.frame_top, 1), make_attribute(c.frame_colour, 0));
        EXPECT_EQ(attribute_at(s, c.frame_top + 11, 66), make_attribute(c.frame_colour, 0));
    }
}

// Since each run stops at its page's last entry, the table can also hold answers already typed
// there, such as "John" after its question, but nothing that is printed after that last entry.
TEST(Pages, QuestionTextsAndEntriesAtTheirPlaces) {
    struct Expect {
        int page, row, column;
        Text text;
        int foreground;
    };
    const std::vector<Expect> expected = {
        {1, 12, 14, "ENTER Sysop ALIAS: ", 3},
        {2, 9, 3, "If you are filling out this application for the first time", 14},
        {2, 10, 3, "type `NEW` ", 14},
        {2, 11, 3, "at the NODE-ID prompt.  If you are filling it out for an", 14},
        {2, 13, 3, "in your ZarvoMail Node ID#.", 14},
        {2, 14, 3, Text(63, ' '), 3},
        {2, 15, 3, "What is your NODE-ID (A 3-digit number or the word NEW)", 14},
        {2, 16, 3, "? ", 14},
        {3, 10, 3, "(If you are hubbing from Vorpel's Den, enter 013)", 10},
        {3, 11, 3, "? 013", 10},
        {3, 12, 3, "What is your first name: John", 10},
        {3, 13, 3, "What is your last name: ", 10},
        {4, 12, 3, "What is your ADDRESS (Ex: 1234 Example Rd.)", 13},
        {4, 13, 3, "1234 Example Rd.", 13},
        {4, 14, 3, "2ND ADDRESS (Ex: 1st floor Apartment B), Blank if not needed", 13},
        {4, 16, 3, "Enter Date of Birth (MMDDYY)", 3},
        {4, 17, 3, "07-04-61", 3},
        {4, 18, 3, "What CITY are you located in", 3},
        {5, 12, 3, "What STATE are you located in", 11},
        {5, 14, 3, "What is your ZIP Code", 11},
        {6, 12, 3, "Enter Voice Phone Number.  Format: ###-###-#### ", 11},
        {6, 13, 3, "217-555-0142", 11},
        {6, 18, 3, "How many NODES does it have?", 11},
        {7, 12, 3, "What is your BBS's FIDO-NODE number?", 12},
        {7, 14, 3, "What is your ZarvoMail-NODE number?, If known", 12},
        {7, 16, 3, "Are you a HUB? [Y/N]", 12},
        {7, 17, 3, "If no Host or region coordinator exist in your area", 12},
        {7, 19, 3, "positions? Y/N", 12},
        {8, 18, 3, "Enter BBS Phone Number.  Format: ###-###-#### ", 14},
        {9, 12, 3, "What is the MODEM-TYPE: 28.8 V.34", 15},
        {9, 14, 3, "If Known--FLAGS: \"V34,V42B\"", 15},
        {9, 15, 3, "Mail Compression(Archive type):ZIP", 15},
        {9, 16, 3, "Internet EMAIL address:", 15},
        {10, 12, 3, "@X0AThis below is for your BBS advertisement", 15},
        {10, 13, 3, " you get 4 lines.  Make it good!", 15},
        {10, 17, 3, "D-4: Call today!", 15},
        {10, 18, 3, "DATE-BBS-STARTED (Ex: 9/85): ", 15},
    };
    for (int page = 1; page <= 10; ++page) {
        auto run = stopped_at_last_entry_of(page);
        for (const Expect& e : expected) {
            if (e.page != page) continue;
            EXPECT_EQ(cells(run->screen(), e.row, e.column, static_cast<int>(e.text.size())), e.text)
                << "page " << page << " row " << e.row;
            // Only the first cell's foreground is compared; a colour change further along the text
            // would go unnoticed here.
            EXPECT_EQ(foreground_of(attribute_at(run->screen(), e.row, e.column)), e.foreground)
                << "page " << page << " row " << e.row;
        }
    }
}

// Where a prompt shares the row, the cursor waits directly after it: page 1's prompt starts in
// column 14 and is 19 characters long, which gives column 33.
TEST(Pages, EntriesWaitWithTheCursorAtTheirPlace) {
    struct Case {
        int page;
        int row, column;
    };
    // The last entry of each page, where the stopped run waits.
    const Case cases[] = {{1, 12, 33}, {2, 16, 5}, {3, 13, 27}, {5, 15, 5}, {9, 16, 26}, {10, 18, 32}};
    for (const Case& c : cases) {
        auto run = stopped_at_last_entry_of(c.page);
        EXPECT_EQ(run->screen().row, c.row) << c.page;
        EXPECT_EQ(run->screen().column, c.column) << c.page;
        EXPECT_TRUE(run->screen().cursor_visible) << c.page;
    }
    Headless bare;
    // Only the first three pages are typed, so this run stops at page 4's first entry instead of
    // its last.
    type_worked_example(bare, 3);
    EXPECT_EQ(bare.start(), keys_exhausted);
    EXPECT_EQ(bare.screen().row, 13);  // page 4's bare entry prints nothing before the typing
    EXPECT_EQ(bare.screen().column, 3);
}

// Page 7 asks for single-key answers. The key typed for the HUB question leaves no trace, and the
// next question waits with the cursor hidden in column 1 without disturbing the frame's side
// there.
TEST(Pages, KeyAnswersShowNothing) {
    auto run = stopped_at_last_entry_of(7);
    const Screen& s = run->screen();
    EXPECT_EQ(cells(s, 16, 3, 21), "Are you a HUB? [Y/N] ");  // no N echoed after it
    EXPECT_EQ(cells(s, 20, 1, 66), "\xBA" + Text(64, ' ') + "\xBA");
    EXPECT_EQ(s.row, 20);
    EXPECT_EQ(s.column, 1);
    EXPECT_FALSE(s.cursor_visible);
}

TEST(DigitEntry, ShowsTheDashesAndIgnoresEverythingButDigits) {
    Headless run;
    type_worked_example(run, 3);
    // Answers the two address entries, which come before the date of birth on page 4.
    run.line("x").line("");
    // Letters, Enter, Backspace, Esc, a blank and two-character keys are mixed in between the
    // digits 1 2 3 1 9 9. Backspace is ignored like the rest, so a digit once typed stays.
    run.key("a")
        .key("1")
        .key("\r")
        .key(Text{'\0', 75})
        .key("2")
        .key("\b")
        .key("3")
        .key(" ")
        .key("1")
        .key("\x1b")
        .key("9")
        .key(Text{'\0', 59})
        .key("9");
    EXPECT_EQ(run.start(), keys_exhausted);
    EXPECT_EQ(run.run->answers[Answer::birth_date], "12-31-99");
    EXPECT_EQ(cells(run.screen(), 17, 3, 9), "12-31-99 ");
    // The city's entry now waits: nothing was left over for it.
    EXPECT_EQ(cells(run.screen(), 19, 3, 3), "?  ");
}

// The entry finishes on its sixth digit without waiting for Enter. An Enter typed out of habit is
// therefore still in the queue and gives the city an empty answer.
TEST(DigitEntry, AnEnterRightAfterTheLastDigitAnswersTheNextQuestion) {
    Headless run;
    type_worked_example(run, 3);
    run.line("x").line("").keys("070461").key("\r");
    EXPECT_EQ(run.start(), keys_exhausted);
    EXPECT_EQ(run.run->answers[Answer::city], "");
    EXPECT_EQ(run.run->answers[Answer::birth_date], "07-04-61");
}

// All eleven keys are waiting before the entry begins, yet it takes one per tick, so the time
// passed counts the keys read. It returns at the tenth digit and never takes the "x".
TEST(DigitEntry, TakesOneKeyPerClockTick) {
    HeadlessHost host(100);
    Console console(host);
    for (char c : std::string("2175550142x"))
        console.keyboard.type_ahead.push_back(Text(1, c));
    move_cursor(console, 13, 3);
    EXPECT_EQ(digit_entry(console, phone_shape), "217-555-0142");
    EXPECT_EQ(console.now(), 10 * cycles_per_tick);  // ten polls, each followed by a tick
    EXPECT_EQ(cells(console.screen, 13, 3, 13), "217-555-0142 ");
    EXPECT_EQ(console.screen.row, 13);
    EXPECT_EQ(console.screen.column, 15);
    EXPECT_EQ(console.keyboard.type_ahead, (KeyStore{"x"}));  // left for the next question
}

// The break sits between two digits. The first is shown, then the break ends the entry by throwing
// EndOfRun, so the "2" behind it never reaches the screen.
TEST(DigitEntry, BreakTakesEffectAtTheNextKey) {
    HeadlessHost host;
    KeyScript& script = host.script;
    Console console(host);
    script.events.push_back({-1, "1", false});
    script.events.push_back({-1, {}, true});
    script.events.push_back({-1, "2", false});
    try {
        digit_entry(console, date_shape);
        // Reached only if digit_entry returns normally; FAIL also leaves the test, so the screen
        // check below runs only after the exception.
        FAIL();
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::break_request);
    }
    EXPECT_EQ(cells(console.screen, 1, 1, 2), "1 ");
}

// Of the 300 characters typed, 255 are taken. From column 5 of row 19 they fill 76 cells, then 80
// on row 20, 80 on row 21 and 19 on row 22, which leaves the cursor in column 20. A longer limit
// or a lower entry would bring the text closer to scrolling the page.
TEST(Pages, TheLongestAnswerAtTheLowestEntryEndsOnRow22WithoutScrolling) {
    Headless run;
    type_worked_example(run, 3);
    run.line("1234 Example Rd.").line("").keys("070461").keys(Text(300, 'w'));
    EXPECT_EQ(run.start(), keys_exhausted);
    const Screen& s = run.screen();
    EXPECT_EQ(cells(s, 19, 3, 78), "? " + Text(76, 'w'));
    EXPECT_EQ(row_text(s, 20), Text(80, 'w'));
    EXPECT_EQ(row_text(s, 21), Text(80, 'w'));
    EXPECT_EQ(cells(s, 22, 1, 20), Text(19, 'w') + "\xCD");  // over the frame's corner and bottom edge
    EXPECT_EQ(s.row, 22);
    EXPECT_EQ(s.column, 20);
    EXPECT_EQ(cells(s, 1, 1, 10), Text(publisher_credit_line.substr(0, 10)));  // nothing scrolled
}

// An answer that runs past its row damages only the display. From column 3 of row 13, 78
// characters fit and 22 wrap; the next question is printed from column 3 of row 14, so two of them
// stay visible in front of it, while the stored answer keeps all 100.
TEST(Pages, TheNextTextOverwritesAnOverlongAnswer) {
    Headless run;
    type_worked_example(run, 3);
    run.line(Text(100, 'v'));
    EXPECT_EQ(run.start(), keys_exhausted);
    const Screen& s = run.screen();
    EXPECT_EQ(cells(s, 13, 3, 78), Text(78, 'v'));
    EXPECT_EQ(cells(s, 14, 1, 4), "vv2N");  // the answer's last 22 reach row 14; the question covers them
    EXPECT_EQ(run.run->answers[Answer::address1], Text(100, 'v'));
}
