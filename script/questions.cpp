/*
 * Holds the form's script as one table and hands it out a page at a time; run_form_page then
 * carries out the rows in table order. That order matters beyond the screen. The application file
 * is created after the last name, so answers that are appended as lines must come from page 4 on,
 * and the date started must stay last, because the file is closed after it. A row's position
 * within its page also gives its step number: the last name is row 6 of page 3, hence 3060, and a
 * row inserted before it would shift that number.
 */
#include "script/questions.h"

#include <algorithm>

namespace dodoveze {

namespace {

// clang-format off
constexpr QuestionRow question_table[] = {
    {.page = 1, .step = Step::colors, .foreground = 3, .background = 0},
    {.page = 1, .step = Step::prompted, .row = 12, .column = 14, .text = "ENTER Sysop ALIAS: ", .answer = Answer::alias},

    {.page = 2, .step = Step::colors, .foreground = 14, .background = 0},
    {.page = 2, .step = Step::text, .row = 9, .column = 3, .text = "If you are filling out this application for the first time"},
    {.page = 2, .step = Step::text, .row = 10, .column = 3, .text = "type `NEW`"},
    {.page = 2, .step = Step::text, .row = 11, .column = 3, .text = "at the NODE-ID prompt.  If you are filling it out for an"},
    {.page = 2, .step = Step::text, .row = 12, .column = 3, .text = "update put"},
    {.page = 2, .step = Step::text, .row = 13, .column = 3, .text = "in your ZarvoMail Node ID#."},
    {.page = 2, .step = Step::text, .row = 15, .column = 3, .text = "What is your NODE-ID (A 3-digit number or the word NEW)"},
    {.page = 2, .step = Step::question_mark, .row = 16, .column = 3, .answer = Answer::node_id},

    {.page = 3, .step = Step::colors, .foreground = 10, .background = 0},
    {.page = 3, .step = Step::text, .row = 9, .column = 3, .text = "What is your HUB-ID?"},
    {.page = 3, .step = Step::text, .row = 10, .column = 3, .text = "(If you are hubbing from Vorpel's Den, enter 013)"},
    {.page = 3, .step = Step::question_mark, .row = 11, .column = 3, .answer = Answer::hub_id},
    {.page = 3, .step = Step::prompted, .row = 12, .column = 3, .text = "What is your first name: ", .answer = Answer::first_name},
    {.page = 3, .step = Step::prompted, .row = 13, .column = 3, .text = "What is your last name: ", .answer = Answer::last_name},

    {.page = 4, .step = Step::colors, .foreground = 13, .background = 0},
    {.page = 4, .step = Step::text, .row = 12, .column = 3, .text = "What is your ADDRESS (Ex: 1234 Example Rd.)"},
    {.page = 4, .step = Step::bare, .row = 13, .column = 3, .answer = Answer::address1},
    {.page = 4, .step = Step::text, .row = 14, .column = 3, .text = "2ND ADDRESS (Ex: 1st floor Apartment B), Blank if not needed"},
    {.page = 4, .step = Step::bare, .row = 15, .column = 3, .answer = Answer::address2},
    {.page = 4, .step = Step::colors, .foreground = 3, .background = 0},
    {.page = 4, .step = Step::text, .row = 16, .column = 3, .text = "Enter Date of Birth (MMDDYY)"},
    {.page = 4, .step = Step::date_digits, .row = 17, .column = 3, .answer = Answer::birth_date},
    {.page = 4, .step = Step::text, .row = 18, .column = 3, .text = "What CITY are you located in"},
    {.page = 4, .step = Step::question_mark, .row = 19, .column = 3, .answer = Answer::city},

    {.page = 5, .step = Step::colors, .foreground = 11, .background = 0},
    {.page = 5, .step = Step::text, .row = 12, .column = 3, .text = "What STATE are you located in"},
    {.page = 5, .step = Step::question_mark, .row = 13, .column = 3, .answer = Answer::state},
    {.page = 5, .step = Step::text, .row = 14, .column = 3, .text = "What is your ZIP Code"},
    {.page = 5, .step = Step::question_mark, .row = 15, .column = 3, .answer = Answer::zip},

    {.page = 6, .step = Step::colors, .foreground = 11, .background = 0},
    {.page = 6, .step = Step::text, .row = 12, .column = 3, .text = "Enter Voice Phone Number.  Format: ###-###-#### "},
    {.page = 6, .step = Step::phone_digits, .row = 13, .column = 3, .answer = Answer::voice_phone},
    {.page = 6, .step = Step::text, .row = 14, .column = 3, .text = "What is your BBS NAME?"},
    {.page = 6, .step = Step::question_mark, .row = 15, .column = 3, .answer = Answer::bbs_name},
    {.page = 6, .step = Step::text, .row = 16, .column = 3, .text = "What are your BBS HOURS?"},
    {.page = 6, .step = Step::question_mark, .row = 17, .column = 3, .answer = Answer::bbs_hours},
    {.page = 6, .step = Step::text, .row = 18, .column = 3, .text = "How many NODES does it have?"},
    {.page = 6, .step = Step::number, .row = 19, .column = 3, .answer = Answer::node_count},

    {.page = 7, .step = Step::colors, .foreground = 12, .background = 0},
    {.page = 7, .step = Step::text, .row = 12, .column = 3, .text = "What is your BBS's FIDO-NODE number?"},
    {.page = 7, .step = Step::question_mark, .row = 13, .column = 3, .answer = Answer::fido_node},
    {.page = 7, .step = Step::text, .row = 14, .column = 3, .text = "What is your ZarvoMail-NODE number?, If known"},
    {.page = 7, .step = Step::question_mark, .row = 15, .column = 3, .answer = Answer::net_node},
    {.page = 7, .step = Step::text, .row = 16, .column = 3, .text = "Are you a HUB? [Y/N]"},
    {.page = 7, .step = Step::key_answer, .answer = Answer::is_hub},
    {.page = 7, .step = Step::text, .row = 17, .column = 3, .text = "If no Host or region coordinator exist in your area"},
    {.page = 7, .step = Step::text, .row = 18, .column = 3, .text = "would you be interested in assuming one or both of those"},
    {.page = 7, .step = Step::text, .row = 19, .column = 3, .text = "positions? Y/N"},
    {.page = 7, .step = Step::key_answer, .answer = Answer::host_interest},

    {.page = 8, .step = Step::colors, .foreground = 14, .background = 0},
    {.page = 8, .step = Step::text, .row = 12, .column = 3, .text = "What BBS-SOFTWARE are you using?"},
    {.page = 8, .step = Step::question_mark, .row = 13, .column = 3, .answer = Answer::bbs_software},
    {.page = 8, .step = Step::text, .row = 14, .column = 3, .text = "What Mailer Software do you have?"},
    {.page = 8, .step = Step::question_mark, .row = 15, .column = 3, .answer = Answer::mailer},
    {.page = 8, .step = Step::text, .row = 16, .column = 3, .text = "What MAIL Tosser do you have?"},
    {.page = 8, .step = Step::question_mark, .row = 17, .column = 3, .answer = Answer::tosser},
    {.page = 8, .step = Step::text, .row = 18, .column = 3, .text = "Enter BBS Phone Number.  Format: ###-###-#### "},
    {.page = 8, .step = Step::phone_digits, .row = 19, .column = 3, .answer = Answer::bbs_phone},

    {.page = 9, .step = Step::colors, .foreground = 15, .background = 0},
    {.page = 9, .step = Step::prompted, .row = 12, .column = 3, .text = "What is the MODEM-TYPE: ", .answer = Answer::modem_type},
    {.page = 9, .step = Step::prompted, .row = 13, .column = 3, .text = "What is the MAXBaud Rate: ", .answer = Answer::max_baud},
    {.page = 9, .step = Step::prompted, .row = 14, .column = 3, .text = "If Known--FLAGS: ", .answer = Answer::flags},
    {.page = 9, .step = Step::prompted, .row = 15, .column = 3, .text = "Mail Compression(Archive type):", .answer = Answer::compression},
    {.page = 9, .step = Step::prompted, .row = 16, .column = 3, .text = "Internet EMAIL address:", .answer = Answer::internet_address},

    // Page 10 sets no colours: it keeps the white on black the header leaves.
    {.page = 10, .step = Step::text, .row = 12, .column = 3, .text = "@X0AThis below is for your BBS advertisement"},
    {.page = 10, .step = Step::text, .row = 13, .column = 3, .text = " you get 4 lines.  Make it good!"},
    {.page = 10, .step = Step::prompted, .row = 14, .column = 3, .text = "D-1: ", .answer = Answer::ad_line1},
    {.page = 10, .step = Step::prompted, .row = 15, .column = 3, .text = "D-2: ", .answer = Answer::ad_line2},
    {.page = 10, .step = Step::prompted, .row = 16, .column = 3, .text = "D-3: ", .answer = Answer::ad_line3},
    {.page = 10, .step = Step::prompted, .row = 17, .column = 3, .text = "D-4: ", .answer = Answer::ad_line4},
    {.page = 10, .step = Step::prompted, .row = 18, .column = 3, .text = "DATE-BBS-STARTED (Ex: 9/85): ", .answer = Answer::date_started},
};
// clang-format on

}  // namespace

// Finds the page's rows with two searches and returns a view into the table, not a copy; the table
// has static storage, so the view stays valid for the whole run. The rows of one page must stand
// together: the second search stops at the first row of another page, so a row placed further down
// would never be asked. The order of the pages among themselves does not matter to the search. A
// page without rows, such as 11, gives an empty span, and the caller's loop then does nothing.
std::span<const QuestionRow> page_rows(int page) {
    // Stops at the page's first row, or at the end of the table if the page has none. For page 3
    // this is index 10, after the 2 rows of page 1 and the 8 rows of page 2. The scan is linear,
    // which costs little as run_form_page asks for the rows just once per page.
    const auto* first = std::find_if(std::begin(question_table), std::end(question_table),
                                     [page](const QuestionRow& row) { return row.page == page; });
    // The search has to start at first, not at the top of the table: for page 3 the top row
    // already belongs to another page, so last would land before first. From index 10 it passes
    // the six rows of page 3 and stops at index 16, the first row of page 4. For page 10 no other
    // page follows, so it runs to the end of the table. When first is already the end, the range
    // is empty and last is the end too.
    const auto* last =
        std::find_if(first, std::end(question_table), [page](const QuestionRow& row) { return row.page != page; });
    // The range is half-open: last is the row after the page's final one and is not part of the
    // span. Page 3 gives 16 - 10 = 6 rows, which run_form_page numbers from 1 to 6.
    return {first, last};
}

}  // namespace dodoveze
