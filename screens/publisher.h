#pragma once
// The publisher's texts that the screens show: settings, not logic.
#include <string_view>

namespace dodoveze {

constexpr std::string_view publisher_credit_line =
    "QUORVANTIS-PRESENTS Software  -  Node Application Kit for the ZarvoMail Network";
// The publisher's voice phone, postal location and network node address.
constexpr std::string_view publisher_contact_line = "555-276-8842 Thornbury Falls, Oregon  ZarvoMail 22:100/0";
constexpr std::string_view publisher_phone = publisher_contact_line.substr(0, 12);

static_assert(publisher_credit_line.size() <= 80, "the credit line must fit on one row");
static_assert(publisher_contact_line.size() <= 78, "the contact line must fit on one row from column 3");

}  // namespace dodoveze
