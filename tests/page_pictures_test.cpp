// Every form page as the sysop sees it while its last entry waits, cell by
// cell, against a picture written out by hand: a typo in any text, a text in
// the wrong row, or a frame out of place fails.
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "tests/harness.h"
#include "tests/worked_example.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

using Picture = std::vector<std::string>;  // 25 rows in UTF-8, trailing blanks left out

const std::string frame_top = "╔════════════════════════════════════════════════════════════════╗";
const std::string frame_bottom = "╚════════════════════════════════════════════════════════════════╝";

// A frame row holding a text from column 3.
std::string framed(const std::string& text = "") {
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a character of several
    // bytes counts once and the right border stays in its column.
    std::size_t width = 0;  // in characters
    for (unsigned char c : text)
        width += (c & 0xC0) != 0x80;
    // Pads the text to 63 characters, which makes a row of 66 with the borders and the blank: "?
    // 013" gets 58 blanks. The text must not be wider than 63, because the subtraction is
    // unsigned.
    return "║ " + text + std::string(63 - width, ' ') + "║";
}

// Six rows. The row numbers of the header line and the frame on both kinds of page follow from
// this count.
const Picture logo = {
    "╔═════════════════════════════════════════════╗", "║     ┌─┐ ┌─┐ ┌─┐ ┬  ┬ ┌─┐                    ║",
    "║     ┌─┘ ├─┤ ├┬┘ └┐┌┘ │ │ Mail               ║", "║     └─┘ ┴ ┴ ┴└─  └┘  └─┘                    ║",
    "║        Bulletin Board Network               ║", "╚═════════════════════════════════════════════╝",
};

// Under the logo: the header line, the frame with the page's rows inside,
// blank rows to the bottom.
Picture with_form(Picture p, const std::string& header_line, const std::vector<std::string>& inside) {
    // p is a copy, so the shared logo stays as it is. The header and frame take 13 rows: after the
    // 6 of the logo, the header is on row 7 and the frame on rows 8 to 19.
    p.push_back(header_line);
    p.push_back(frame_top);
    // The frame holds ten rows whatever the page has: missing ones become empty framed rows, and
    // an eleventh would be left out without a word.
    for (std::size_t i = 0; i < 10; ++i)
        p.push_back(framed(i < inside.size() ? inside[i] : ""));
    p.push_back(frame_bottom);
    // The added rows are empty strings, which is also what picture_of makes of a blank row.
    p.resize(25);
    return p;
}

// Pages 4 to 10: the long header, the white frame on rows 11 to 22.
Picture long_page(const std::string& header_line, const std::vector<std::string>& inside) {
    Picture p = {"QUORVANTIS-PRESENTS Software  -  Node Application Kit for the ZarvoMail Network",
                 "555-276-8842 Thornbury Falls, Oregon  ZarvoMail 22:100/0", "NODE application"};
    // Three lines and the logo make nine rows, which puts the header on row 10 and the top of the
    // frame on row 11.
    p.insert(p.end(), logo.begin(), logo.end());
    return with_form(p, header_line, inside);
}

// Pages 2 and 3: the logo on row 1, the cyan frame on rows 8 to 19.
Picture short_page(const std::string& header_line, const std::vector<std::string>& inside) {
    return with_form(logo, header_line, inside);
}

// Pages 2 and 3 don't use this text: their header has three blanks before "from", not two.
const std::string line_a = "NODE APPLICATION  from QUORVANTIS-PRESENTS";

// Index 0 is page 1. Each picture stops at the page's last prompt: the entries before it show
// their answers, the last one has none yet.
std::vector<Picture> pictures() {
    Picture page1 = long_page(line_a, {});
    // Keeps the nine rows above the header and the header itself; the prompt then goes on row 12,
    // below one blank row.
    page1.resize(10);  // page 1 has no frame
    page1.push_back("");
    page1.push_back("             ENTER Sysop ALIAS:");
    page1.resize(25);
    return {
        page1,
        short_page("NODE APPLICATION   from QUORVANTIS-PRESENTS",
                   {"If you are filling out this application for the first time", "type `NEW`",
                    "at the NODE-ID prompt.  If you are filling it out for an", "update put",
                    "in your ZarvoMail Node ID#.", "", "What is your NODE-ID (A 3-digit number or the word NEW)", "?"}),
        short_page("NODE APPLICATION   from QUORVANTIS-PRESENTS",
                   {"What is your HUB-ID?", "(If you are hubbing from Vorpel's Den, enter 013)", "? 013",
                    "What is your first name: John", "What is your last name:"}),
        long_page(line_a, {"What is your ADDRESS (Ex: 1234 Example Rd.)", "1234 Example Rd.",
                           "2ND ADDRESS (Ex: 1st floor Apartment B), Blank if not needed", "",
                           "Enter Date of Birth (MMDDYY)", "07-04-61", "What CITY are you located in", "?"}),
        long_page(line_a, {"What STATE are you located in", "? IL", "What is your ZIP Code", "?"}),
        long_page(line_a, {"Enter Voice Phone Number.  Format: ###-###-####", "217-555-0142", "What is your BBS NAME?",
                           "? The Night Owl BBS", "What are your BBS HOURS?", "? 24 HOURS",
                           "How many NODES does it have?", "?"}),
        long_page(
            line_a + " 555-276-8842",
            {"What is your BBS's FIDO-NODE number?", "? 1:2320/105", "What is your ZarvoMail-NODE number?, If known",
             "?", "Are you a HUB? [Y/N]", "If no Host or region coordinator exist in your area",
             "would you be interested in assuming one or both of those", "positions? Y/N"}),
        long_page(line_a, {"What BBS-SOFTWARE are you using?", "? OwlBoard 2.1", "What Mailer Software do you have?",
                           "? OwlMail 1.0", "What MAIL Tosser do you have?", "? OwlToss",
                           "Enter BBS Phone Number.  Format: ###-###-####"}),
        long_page(line_a,
                  {"What is the MODEM-TYPE: 28.8 V.34", "What is the MAXBaud Rate: 19200",
                   "If Known--FLAGS: \"V34,V42B\"", "Mail Compression(Archive type):ZIP", "Internet EMAIL address:"}),
        long_page(line_a, {"@X0AThis below is for your BBS advertisement", " you get 4 lines.  Make it good!",
                           "D-1: The friendliest board in town", "D-2: \"Files, doors and echo mail\"",
                           "D-3: Open to everyone", "D-4: Call today!", "DATE-BBS-STARTED (Ex: 9/85):"}),
    };
}

// Keeps characters only, so a wrong colour is not noticed here. Screen rows count from 1, while
// the picture's index counts from 0.
Picture picture_of(const Screen& screen) {
    Picture p;
    for (int row = 1; row <= 25; ++row) {
        const std::string text = cp437_to_utf8(row_text(screen, row));
        // On a blank row nothing is found and npos + 1 wraps to 0, which gives the empty string
        // the pictures expect. Trailing blanks are cut, so one too many at the end of a text goes
        // unseen.
        p.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return p;
}

}  // namespace

TEST(PagePictures, EachPageWhileItsLastEntryWaits) {
    const std::vector<Picture> expected = pictures();
    for (int page = 1; page <= 10; ++page) {
        // Each page gets a run of its own from the start, so a failure on one does not carry over
        // to the next.
        Headless run;
        type_worked_example(run, page - 1);
        const auto& answers = worked_example_pages()[static_cast<std::size_t>(page - 1)];
        // Holds back the page's last answer. The keys then run out just as that entry waits, and
        // the screen stays as the sysop would see it.
        for (std::size_t i = 0; i + 1 < answers.size(); ++i)
            run.keys(answers[i]);
        // All keys have to be queued before this call. Any other ending means the run stopped
        // somewhere else, and comparing the screen would say nothing.
        ASSERT_EQ(run.start(), keys_exhausted);
        const Picture shown = picture_of(run.screen());
        // Compares row by row, so that a failure names the page and the row and the other rows are
        // still checked.
        for (int row = 0; row < 25; ++row) {
            EXPECT_EQ(shown[static_cast<std::size_t>(row)],
                      expected[static_cast<std::size_t>(page - 1)][static_cast<std::size_t>(row)])
                << "page " << page << ", row " << row + 1;
        }
    }
}
