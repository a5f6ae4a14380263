#pragma once
// The two entry forms of the form itself: digits with dashes, and Y/N keys.
#include "console/console.h"

namespace dodoveze {

struct DigitShape {
    int first_dash;  // a dash follows when the count reaches this
    int second_dash;
    int end;  // the entry is complete at this count
};
constexpr DigitShape date_shape{2, 5, 8};
constexpr DigitShape phone_shape{3, 7, 12};

Text digit_entry(Console& console, const DigitShape& shape);
Text key_answer(Console& console);

}  // namespace dodoveze
