#include "script/questions.h"

#include <algorithm>

namespace dodoveze {

namespace {

using S = Step;
using A = Answer;
constexpr A none = A::continue_answer;  // rows that fill no answer

constexpr QuestionRow question_table[] = {
    {1, S::colors, 0, 0, 3, 0, nullptr, none},
    {1, S::prompted, 12, 14, 0, 0, "ENTER Sysop ALIAS: ", A::alias},

    {2, S::colors, 0, 0, 14, 0, nullptr, none},
    {2, S::text, 9, 3, 0, 0, "If you are filling out this application for the first time", none},
    {2, S::text, 10, 3, 0, 0, "type `NEW`", none},
    {2, S::text, 11, 3, 0, 0, "at the NODE-ID prompt.  If you are filling it out for an", none},
    {2, S::text, 12, 3, 0, 0, "update put", none},
    {2, S::text, 13, 3, 0, 0, "in your ZarvoMail Node ID#.", none},
    {2, S::text, 15, 3, 0, 0, "What is your NODE-ID (A 3-digit number or the word NEW)", none},
    {2, S::question_mark, 16, 3, 0, 0, nullptr, A::node_id},

    {3, S::colors, 0, 0, 10, 0, nullptr, none},
    {3, S::text, 9, 3, 0, 0, "What is your HUB-ID?", none},
    {3, S::text, 10, 3, 0, 0, "(If you are hubbing from Vorpel's Den, enter 013)", none},
    {3, S::question_mark, 11, 3, 0, 0, nullptr, A::hub_id},
    {3, S::prompted, 12, 3, 0, 0, "What is your first name: ", A::first_name},
    {3, S::prompted, 13, 3, 0, 0, "What is your last name: ", A::last_name},

    {4, S::colors, 0, 0, 13, 0, nullptr, none},
    {4, S::text, 12, 3, 0, 0, "What is your ADDRESS (Ex: 1234 Example Rd.)", none},
    {4, S::bare, 13, 3, 0, 0, nullptr, A::address1},
    {4, S::text, 14, 3, 0, 0, "2ND ADDRESS (Ex: 1st floor Apartment B), Blank if not needed", none},
    {4, S::bare, 15, 3, 0, 0, nullptr, A::address2},
    {4, S::colors, 0, 0, 3, 0, nullptr, none},
    {4, S::text, 16, 3, 0, 0, "Enter Date of Birth (MMDDYY)", none},
    {4, S::date_digits, 17, 3, 0, 0, nullptr, A::birth_date},
    {4, S::text, 18, 3, 0, 0, "What CITY are you located in", none},
    {4, S::question_mark, 19, 3, 0, 0, nullptr, A::city},

    {5, S::colors, 0, 0, 11, 0, nullptr, none},
    {5, S::text, 12, 3, 0, 0, "What STATE are you located in", none},
    {5, S::question_mark, 13, 3, 0, 0, nullptr, A::state},
    {5, S::text, 14, 3, 0, 0, "What is your ZIP Code", none},
    {5, S::question_mark, 15, 3, 0, 0, nullptr, A::zip},

    {6, S::colors, 0, 0, 11, 0, nullptr, none},
    {6, S::text, 12, 3, 0, 0, "Enter Voice Phone Number.  Format: ###-###-#### ", none},
    {6, S::phone_digits, 13, 3, 0, 0, nullptr, A::voice_phone},
    {6, S::text, 14, 3, 0, 0, "What is your BBS NAME?", none},
    {6, S::question_mark, 15, 3, 0, 0, nullptr, A::bbs_name},
    {6, S::text, 16, 3, 0, 0, "What are your BBS HOURS?", none},
    {6, S::question_mark, 17, 3, 0, 0, nullptr, A::bbs_hours},
    {6, S::text, 18, 3, 0, 0, "How many NODES does it have?", none},
    {6, S::number, 19, 3, 0, 0, nullptr, A::node_count},

    {7, S::colors, 0, 0, 12, 0, nullptr, none},
    {7, S::text, 12, 3, 0, 0, "What is your BBS's FIDO-NODE number?", none},
    {7, S::question_mark, 13, 3, 0, 0, nullptr, A::fido_node},
    {7, S::text, 14, 3, 0, 0, "What is your ZarvoMail-NODE number?, If known", none},
    {7, S::question_mark, 15, 3, 0, 0, nullptr, A::net_node},
    {7, S::text, 16, 3, 0, 0, "Are you a HUB? [Y/N]", none},
    {7, S::key_answer, 0, 0, 0, 0, nullptr, A::is_hub},
    {7, S::text, 17, 3, 0, 0, "If no Host or region coordinator exist in your area", none},
    {7, S::text, 18, 3, 0, 0, "would you be interested in assuming one or both of those", none},
    {7, S::text, 19, 3, 0, 0, "positions? Y/N", none},
    {7, S::key_answer, 0, 0, 0, 0, nullptr, A::host_interest},

    {8, S::colors, 0, 0, 14, 0, nullptr, none},
    {8, S::text, 12, 3, 0, 0, "What BBS-SOFTWARE are you using?", none},
    {8, S::question_mark, 13, 3, 0, 0, nullptr, A::bbs_software},
    {8, S::text, 14, 3, 0, 0, "What Mailer Software do you have?", none},
    {8, S::question_mark, 15, 3, 0, 0, nullptr, A::mailer},
    {8, S::text, 16, 3, 0, 0, "What MAIL Tosser do you have?", none},
    {8, S::question_mark, 17, 3, 0, 0, nullptr, A::tosser},
    {8, S::text, 18, 3, 0, 0, "Enter BBS Phone Number.  Format: ###-###-#### ", none},
    {8, S::phone_digits, 19, 3, 0, 0, nullptr, A::bbs_phone},

    {9, S::colors, 0, 0, 15, 0, nullptr, none},
    {9, S::prompted, 12, 3, 0, 0, "What is the MODEM-TYPE: ", A::modem_type},
    {9, S::prompted, 13, 3, 0, 0, "What is the MAXBaud Rate: ", A::max_baud},
    {9, S::prompted, 14, 3, 0, 0, "If Known--FLAGS: ", A::flags},
    {9, S::prompted, 15, 3, 0, 0, "Mail Compression(Archive type):", A::compression},
    {9, S::prompted, 16, 3, 0, 0, "Internet EMAIL address:", A::internet_address},

    // Page 10 sets no colours: it keeps the white on black the header leaves.
    {10, S::text, 12, 3, 0, 0, "@X0AThis below is for your BBS advertisement", none},
    {10, S::text, 13, 3, 0, 0, " you get 4 lines.  Make it good!", none},
    {10, S::prompted, 14, 3, 0, 0, "D-1: ", A::ad_line1},
    {10, S::prompted, 15, 3, 0, 0, "D-2: ", A::ad_line2},
    {10, S::prompted, 16, 3, 0, 0, "D-3: ", A::ad_line3},
    {10, S::prompted, 17, 3, 0, 0, "D-4: ", A::ad_line4},
    {10, S::prompted, 18, 3, 0, 0, "DATE-BBS-STARTED (Ex: 9/85): ", A::date_started},
};

}  // namespace

std::span<const QuestionRow> page_rows(int page) {
    const auto* first = std::find_if(std::begin(question_table), std::end(question_table),
                                     [page](const QuestionRow& row) { return row.page == page; });
    const auto* last =
        std::find_if(first, std::end(question_table), [page](const QuestionRow& row) { return row.page != page; });
    return {first, last};
}

}  // namespace dodoveze
