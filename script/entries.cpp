/*
 * Builds an answer key by key and returns once it is complete: digits with dashes put in at fixed
 * counts, or a single Y or N. Other keys are dropped without an echo.
 */
#include "script/entries.h"

namespace dodoveze {

Text digit_entry(Console& console, const DigitShape& shape) {
    Text answer;
    std::int16_t count = 0;
    for (;;) {
        const Text key = poll_key(console);
        if (compare_text(key, "0") != Order::less && compare_text(key, "9") != Order::greater) {
            answer += key;
            print_text(console, key);
            ++count;
            // The count includes the dashes. With date_shape the second digit makes it 2 and the
            // dash 3, the fourth digit 5 and the dash 6, and two more digits reach the end, 8.
            for (int dash : {shape.first_dash, shape.second_dash}) {
                if (count == dash) {
                    print_text(console, "-");
                    answer += "-";
                    ++count;
                }
            }
        }
        // One poll per clock tick.
        delay_seconds(console, 0.03, key.empty());
        if (count == shape.end) return answer;
    }
}

Text key_answer(Console& console) {
    for (;;) {
        const Text key = poll_key(console);
        const Text answer = to_upper(key);
        if (answer == "Y" || answer == "N") return answer;
        // Nothing typed: sleep until a key comes rather than poll in a loop.
        if (key.empty()) wait_for_key(console, false);
    }
}

}  // namespace dodoveze
