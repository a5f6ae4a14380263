// The rules that turn a typed line into a value: a text up to the comma or
// between quotes, a number as far as it forms one (&H, &O and &-bases too),
// a whole number of 16 bits.
#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "console/error_numbers.h"

namespace dodoveze {

namespace {

bool is_blank(unsigned code) { return code == 32 || code == 9 || code == 10; }

std::size_t skip_blanks(const Text& buffer, std::size_t i) {
    while (i < buffer.size() && is_blank(code_at(buffer, i)))
        ++i;
    return i;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The base is tested last, so '9' in base 8 and 'G' in base 16 both give -1, which ends the
// number.
int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Without a base letter the digits are octal: "&17" is 15, while "&H1F" is 1 * 16 + 15 = 31. The
// first character that is no digit of the base ends the number, and no digits at all give 0.
double read_based_number(const Text& buffer, std::size_t i) {
    // i is just past the ampersand.
    int base = 8;
    if (i < buffer.size()) {
        switch (buffer[i]) {
            case 'H':
            case 'h':
                base = 16;
                ++i;
                break;
            case 'O':
            case 'o':
            case 'Q':
            case 'q':
                base = 8;
                ++i;
                break;
            case 'B':
            case 'b':
                base = 2;
                ++i;
                break;
            default: break;
        }
    }
    double value = 0;
    for (; i < buffer.size(); ++i) {
        const int digit = digit_value(buffer[i], base);
        if (digit < 0) break;
        value = value * base + digit;
    }
    return value;
}

}  // namespace

// Blanks before the value are dropped, those after an unquoted one are kept. Quotes let a comma
// through: "a,b",c gives a,b and whatever follows the closing quote is ignored.
Text apply_value_rules(const Text& buffer) {
    const std::size_t start = skip_blanks(buffer, 0);
    if (start < buffer.size() && buffer[start] == '"') {
        const std::size_t close = buffer.find('"', start + 1);
        // A missing closing quote takes the rest of the line.
        return buffer.substr(start + 1, close == Text::npos ? Text::npos : close - start - 1);
    }
    const std::size_t comma = buffer.find(',', start);
    return buffer.substr(start, comma == Text::npos ? Text::npos : comma - start);
}

double apply_number_rules(const Text& buffer) {
    std::size_t i = skip_blanks(buffer, 0);
    if (i < buffer.size() && buffer[i] == '&') return read_based_number(buffer, i + 1);

    std::string number;  // the leading part that forms a number, in strtod's form
    if (i < buffer.size() && (buffer[i] == '+' || buffer[i] == '-')) number += buffer[i++];
    bool any_digit = false;
    bool seen_point = false;
    for (; i < buffer.size(); ++i) {
        if (is_digit(buffer[i])) {
            any_digit = true;
        } else if (buffer[i] == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
        number += buffer[i];
    }
    // A lone sign or point counts as 0. After digits the rest is ignored: "12abc" is 12 and
    // "1.2.3" is 1.2.
    if (!any_digit) return 0;
    // strtod knows no D exponent, so D and E are both rewritten as e; "1D3" gives 1000.
    if (i < buffer.size() && (buffer[i] == 'E' || buffer[i] == 'e' || buffer[i] == 'D' || buffer[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < buffer.size() && (buffer[j] == '+' || buffer[j] == '-')) exponent += buffer[j++];
        const std::size_t first_digit = j;
        while (j < buffer.size() && is_digit(buffer[j]))
            exponent += buffer[j++];
        // An exponent without digits is left out whole: "5E+" stays 5.
        if (j > first_digit) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

std::int16_t to_whole_number(double value) {
    const double rounded = round_half_even(value);
    // The range is tested after rounding, so 32767.4 still fits. The negated test refuses a NaN
    // too, which the cast below could not convert.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw RunError{error_number::number_does_not_fit};
    return static_cast<std::int16_t>(rounded);
}

}  // namespace dodoveze
