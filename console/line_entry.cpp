// Taking keys: the key poll, the break request honoured, and line entry
// (the line editor up to Enter, then the value rules).
#include "console/console.h"

namespace dodoveze {

void honour_break(Console& console) {
    console.keyboard.type_ahead.clear();
    console.screen.cursor_visible = false;
    end_program(console, Outcome::break_request);
}

namespace {

constexpr std::size_t line_buffer_size = 255;
constexpr int scan_left_arrow = 75;

// Erases the cell before the cursor: one step back (column 1 goes to column 80
// of the row above, never before the top left), a blank there, and the cursor
// left on it.
void erase_one(Screen& screen) {
    if (screen.pending_scroll) {
        screen.pending_scroll = false;
        screen.column = screen_columns;
    } else if (screen.column > 1) {
        --screen.column;
    } else if (screen.row > 1) {
        --screen.row;
        screen.column = screen_columns;
    }
    screen.at(screen.row, screen.column) = Cell{32, screen.attribute};
}

}  // namespace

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
    // Keys that neither edit nor end the line: with the buffer full they
    // change nothing, so those already waiting are passed over together
    // (most of an overlong paste), each key that does act still taken in
    // its turn after the input is looked at.
    const auto changes_nothing = [](std::uint16_t key) {
        return key != '\r' && key != '\b' && key != '\x1b' && key != KeyStore::extended_code(scan_left_arrow);
    };
    for (;;) {
        if (buffer.size() >= line_buffer_size) keyboard.type_ahead.pop_front_while(changes_nothing);
        wait_for_key(console, true);
        if (keyboard.break_requested) honour_break(console);
        // A key as its code: a paste's keys are many.
        const std::uint16_t key = keyboard.type_ahead.front_code();
        keyboard.type_ahead.pop_front();
        if (key == '\r') break;
        if (key == '\b' || key == KeyStore::extended_code(scan_left_arrow)) {
            if (!buffer.empty()) {
                buffer.pop_back();
                erase_one(screen);
            }
        } else if (key == '\x1b') {
            while (!buffer.empty()) {
                buffer.pop_back();
                erase_one(screen);
            }
        } else if (buffer.size() < line_buffer_size) {
            // A key without a character code is stored and echoed as code 0.
            const Text code(1, key >= KeyStore::extended_code(0) ? '\0' : static_cast<char>(key));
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

}  // namespace dodoveze
