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
    for (;;) {
        wait_for_key(console, true);
        if (keyboard.break_requested) honour_break(console);
        const Text key = keyboard.type_ahead.front();
        keyboard.type_ahead.pop_front();
        if (key == "\r") break;
        if (key == "\b" || key == extended_key(scan_left_arrow)) {
            if (!buffer.empty()) {
                buffer.pop_back();
                erase_one(screen);
            }
        } else if (key == "\x1b") {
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

}  // namespace dodoveze
