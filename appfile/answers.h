#pragma once
// The answers of the form, set once each and kept for the whole run.
#include <array>
#include <cstdint>

#include "console/text.h"

namespace dodoveze {

// clang-format off
enum class Answer {
    alias, node_id, hub_id, first_name, last_name,
    address1, address2, birth_date, city, state, zip,
    voice_phone, bbs_name, bbs_hours, node_count,
    fido_node, net_node, is_hub, host_interest,
    bbs_software, mailer, tosser, bbs_phone,
    modem_type, max_baud, flags, compression, internet_address,
    ad_line1, ad_line2, ad_line3, ad_line4, date_started,
    continue_answer,
};
// clang-format on
// How many answers there are: the eligibility answer is the last one.
constexpr std::size_t answer_count = static_cast<std::size_t>(Answer::continue_answer) + 1;

struct Answers {
    std::array<Text, answer_count> texts{};  // every answer but node_count
    std::int16_t node_count = 0;

    Text& operator[](Answer answer) { return texts[static_cast<std::size_t>(answer)]; }
    const Text& operator[](Answer answer) const { return texts[static_cast<std::size_t>(answer)]; }
};

}  // namespace dodoveze
