// The key poll, line entry and the rules that turn a typed line into a value.
#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "console/error_numbers.h"

namespace dodoveze {

// The keys and the cursor are dealt with first because end_program does not return.
void honour_break(Console& console) {
    console.keyboard.type_ahead.clear();
    console.screen.cursor_visible = false;
    end_program(console, Outcome::break_request);
}

namespace {

// Once the line holds this many codes, further characters are still taken from the store but
// neither kept nor echoed; Enter and the erasing keys go on working.
constexpr std::size_t line_buffer_size = 255;
constexpr int scan_left_arrow = 75;

// Erases the cell before the cursor: one step back (column 1 goes to column 80
// of the row above, never before the top left), a blank there, and the cursor
// left on it.
void erase_one(Screen& screen) {
    // With a scroll pending, the cell to erase is column 80 of the current row, so cancelling the
    // scroll replaces the step back and the row stays as it is.
    if (screen.pending_scroll) {
        screen.pending_scroll = false;
        screen.column = screen_columns;
    } else if (screen.column > 1) {
        --screen.column;
    } else if (screen.row > 1) {
        --screen.row;
        screen.column = screen_columns;
    }
    // At row 1, column 1 without a pending scroll nothing has moved, and the corner cell itself is
    // blanked.
    screen.at(screen.row, screen.column) = Cell{32, screen.attribute};
}

bool is_blank(unsigned code) { return code == 32 || code == 9 || code == 10; }

std::size_t skip_blanks(const Text& buffer, std::size_t i) {
    while (i < buffer.size() && is_blank(code_at(buffer, i)))
        ++i;
    return i;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no digit of this base, which ends the number: '8' is refused in
// base 8, while 'B' is 11 in base 16.
int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Without a base letter the digits are octal: "&17" gives 1 * 8 + 7 = 15, and "&H1F" gives 1 * 16
// + 15 = 31. No valid digit at all gives 0.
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

Text extended_key(int scan_code) { return Text{'\0', static_cast<char>(scan_code)}; }

// A slot holds a character code, or 0x100 plus the scan code of a key
// without one.
KeyStore::KeyStore(std::initializer_list<Text> keys) {
    for (const Text& key : keys)
        push_back(key);
}

void KeyStore::push_back(const Text& key) {
    if (full() || key.empty()) return;
    const auto code = static_cast<unsigned char>(key[0]);
    const auto scan = key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0;
    // Bit 8 keeps the two kinds of key apart: left arrow, {0, 75}, is stored as 0x14B, while a
    // lone code 0 is stored as 0.
    slots_[(first_ + count_) % capacity] =
        static_cast<std::uint16_t>(key.size() > 1 && code == 0 ? 0x100 | scan : code);
    ++count_;
}

namespace {

Text key_of_slot(std::uint16_t slot) {
    return slot & 0x100 ? extended_key(slot & 0xFF) : Text(1, static_cast<char>(slot));
}

}  // namespace

// Needs a key in the store: it does not check, and on an empty one would build a key from whatever
// the slot holds.
Text KeyStore::front() const { return key_of_slot(slots_[first_]); }

void KeyStore::pop_front() {
    // Without this check count_, being unsigned, would wrap round to a huge value.
    if (empty()) return;
    first_ = (first_ + 1) % capacity;
    --count_;
}

std::vector<Text> KeyStore::keys() const {
    std::vector<Text> result;
    for (std::size_t i = 0; i < count_; ++i)
        result.push_back(key_of_slot(slots_[(first_ + i) % capacity]));
    return result;
}

// Returns an empty text when no key waits, and does so before the break request is looked at. With
// a key waiting, the break wins and the key is never handed out.
Text poll_key(Console& console) {
    pump_input(console);
    Keyboard& keyboard = console.keyboard;
    if (keyboard.type_ahead.empty()) return {};
    if (keyboard.break_requested) honour_break(console);
    Text key = keyboard.type_ahead.front();
    keyboard.type_ahead.pop_front();
    return key;
}

namespace {

// Line entry: the line editor, up to Enter; the buffer as typed.
Text read_buffer(Console& console, const Text* prompt, bool question_mark) {
    if (prompt != nullptr) print_characters(console, *prompt);
    if (question_mark) print_characters(console, "? ");
    Screen& screen = console.screen;
    Keyboard& keyboard = console.keyboard;
    screen.cursor_visible = true;
    Text buffer;
    for (;;) {
        wait_for_key(console, true);
        // Tested before front(), which needs a key in the store; a pending break also discards any
        // key that came with it.
        if (keyboard.break_requested) honour_break(console);
        const Text key = keyboard.type_ahead.front();
        keyboard.type_ahead.pop_front();
        if (key == "\r") break;
        if (key == "\b" || key == extended_key(scan_left_arrow)) {
            // An empty buffer stops the erasing, so the prompt and the question mark stay on the
            // screen.
            if (!buffer.empty()) {
                buffer.pop_back();
                erase_one(screen);
            }
        } else if (key == "\x1b") {
            // Escape takes back the whole line, one cell for each code in the buffer, and entry
            // goes on from an empty line.
            while (!buffer.empty()) {
                buffer.pop_back();
                erase_one(screen);
            }
        } else if (buffer.size() < line_buffer_size) {
            // A key without a character code is stored and echoed as code 0.
            const Text code(1, key.size() == 1 ? key[0] : '\0');
            buffer += code;
            print_characters(console, code);
        }
    }
    screen.cursor_visible = false;
    end_line(console);
    return buffer;
}

}  // namespace

Text read_line(Console& console, const Text* prompt, bool question_mark) {
    return apply_value_rules(read_buffer(console, prompt, question_mark));
}

double read_number(Console& console) { return apply_number_rules(read_buffer(console, nullptr, true)); }

// A quoted value runs to the next quote, or to the end if there is none, and may hold commas:
// "a,b" in quotes gives a,b. An unquoted one stops at the first comma and keeps its trailing
// blanks. What follows the value is dropped, and a blank line gives an empty text.
Text apply_value_rules(const Text& buffer) {
    const std::size_t start = skip_blanks(buffer, 0);
    if (start < buffer.size() && buffer[start] == '"') {
        const std::size_t close = buffer.find('"', start + 1);
        return buffer.substr(start + 1, close == Text::npos ? Text::npos : close - start - 1);
    }
    const std::size_t comma = buffer.find(',', start);
    return buffer.substr(start, comma == Text::npos ? Text::npos : comma - start);
}

// Reads the longest leading part that forms a number and ignores the rest: "12abc" gives 12, and
// "-1.5D2x" gives -150.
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
    // A sign or a point alone is no number, so "-" and "." give 0, as an empty line does.
    if (!any_digit) return 0;
    if (i < buffer.size() && (buffer[i] == 'E' || buffer[i] == 'e' || buffer[i] == 'D' || buffer[i] == 'd')) {
        std::size_t j = i + 1;
        // strtod does not take D as an exponent mark, so each of the four letters becomes e.
        std::string exponent = "e";
        if (j < buffer.size() && (buffer[j] == '+' || buffer[j] == '-')) exponent += buffer[j++];
        const std::size_t first_digit = j;
        while (j < buffer.size() && is_digit(buffer[j]))
            exponent += buffer[j++];
        // An exponent without digits is left out whole, so "1E+" gives 1.
        if (j > first_digit) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

std::int16_t to_whole_number(double value) {
    const double rounded = round_half_even(value);
    // The range is tested after rounding: 32767.5 becomes 32768 and is refused, while -32768.5
    // becomes -32768 and passes. Written as a negated test, it refuses a NaN too, and the cast
    // below only sees values that fit.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw RunError{error_number::number_does_not_fit};
    return static_cast<std::int16_t>(rounded);
}

}  // namespace dodoveze
