/*
 * Compares, capitalises and cuts texts byte by byte; the order is that of unsigned codes, so codes
 * from 128 sort after ASCII.
 */
#include "console/text.h"
#include "console/error_numbers.h"

namespace dodoveze {

Order compare_text(const Text& a, const Text& b) {
    const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < shorter; ++i) {
        if (code_at(a, i) != code_at(b, i)) return code_at(a, i) < code_at(b, i) ? Order::less : Order::greater;
    }
    // If no code differs, length decides: "AB" is less than "ABC".
    if (a.size() == b.size()) return Order::equal;
    return a.size() < b.size() ? Order::less : Order::greater;
}

Text to_upper(const Text& text) {
    // The seven accented letters of code page 437 that have capitals there.
    static constexpr unsigned char accented[][2] = {
        {132, 142}, {148, 153}, {129, 154}, {130, 144}, {164, 165}, {134, 143}, {135, 128},
    };
    Text result = text;
    for (char& c : result) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 'a' && code <= 'z') {
            c = static_cast<char>(code - 32);
            continue;
        }
        for (const auto& pair : accented) {
            // code keeps the letter as it was, so a capital just stored is not matched again.
            if (code == pair[0]) c = static_cast<char>(pair[1]);
        }
    }
    return result;
}

Text substring(const Text& text, long start, long length) {
    if (start < 1 || length < 0) throw RunError{error_number::argument_out_of_range};
    const auto first = static_cast<std::size_t>(start - 1);
    // substr would throw for a position beyond the size. A length reaching past the end is cut:
    // "ABC" from 2 for 5 gives "BC".
    if (first >= text.size()) return {};
    return text.substr(first, static_cast<std::size_t>(length));
}

}  // namespace dodoveze
