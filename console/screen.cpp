// Printing, wrapping and scrolling on the screen model.
#include "console/console.h"
#include "console/error_numbers.h"

namespace dodoveze {

namespace {

void scroll(Screen& screen) {
    // Rows 1 to 24 scroll; row 25 is never touched.
    for (int r = 1; r < 24; ++r) {
        for (int c = 1; c <= screen_columns; ++c)
            screen.at(r, c) = screen.at(r + 1, c);
    }
    for (int c = 1; c <= screen_columns; ++c)
        screen.at(24, c) = Cell{32, screen.attribute};
    screen.row = 24;
    screen.column = 1;
    screen.pending_scroll = false;
}

void carry_out_pending_scroll(Screen& screen) {
    if (screen.pending_scroll) scroll(screen);
}

void put_glyph(Screen& screen, unsigned code, bool more_follow) {
    screen.at(screen.row, screen.column) = Cell{static_cast<std::uint8_t>(code), screen.attribute};
    if (screen.column < screen_columns) {
        ++screen.column;
    } else if (screen.row <= 23) {
        ++screen.row;
        screen.column = 1;
    } else {
        // Past column 80 of row 24 or 25 the screen must scroll; for a text's
        // last glyph the scroll waits, so a cursor move can still avoid it.
        screen.row = 24;
        screen.column = 1;
        if (more_follow) {
            scroll(screen);
        } else {
            screen.pending_scroll = true;
        }
    }
}

void line_end(Screen& screen) {
    carry_out_pending_scroll(screen);
    if (screen.row >= 24) {
        scroll(screen);
    } else {
        ++screen.row;
        screen.column = 1;
    }
}

void clear(Screen& screen) {
    for (Cell& cell : screen.cells)
        cell = Cell{32, screen.attribute};
    screen.row = 1;
    screen.column = 1;
    screen.pending_scroll = false;
}

}  // namespace

void clear_screen(Console& console) { clear(console.screen); }

void set_colors(Console& console, int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        throw RunError{error_number::argument_out_of_range};
    console.screen.attribute = make_attribute(foreground % 16, background % 8, foreground >= 16);
}

void move_cursor(Console& console, int row, int column) {
    if (row < 1 || row > screen_rows || column < 1 || column > screen_columns)
        throw RunError{error_number::argument_out_of_range};
    console.screen.row = row;
    console.screen.column = column;
    console.screen.pending_scroll = false;
}

void end_line(Console& console) { line_end(console.screen); }

namespace {

// The cursor controls among the codes: 28 right, 29 left, 30 up, 31 down,
// each stopping at the screen's edge (right and down never go below row 24).
void cursor_right(Screen& screen) {
    if (screen.column < screen_columns) {
        ++screen.column;
    } else if (screen.row <= 23) {
        ++screen.row;
        screen.column = 1;
    }
}

void cursor_left(Screen& screen) {
    if (screen.column > 1) {
        --screen.column;
    } else if (screen.row > 1) {
        --screen.row;
        screen.column = screen_columns;
    }
}

// A tab: blanks to the next multiple of eight, the last one written without
// moving on when it ends the text.
void tab(Screen& screen, bool last) {
    const int blanks = 8 - (screen.column - 1) % 8;
    for (int b = 1; b <= blanks; ++b)
        put_glyph(screen, 32, b < blanks || !last);
}

}  // namespace

void print_characters(Console& console, const Text& text) {
    Screen& screen = console.screen;
    for (std::size_t i = 0; i < text.size(); ++i) {
        carry_out_pending_scroll(screen);
        const unsigned code = code_at(text, i);
        const bool last = i + 1 == text.size();
        switch (code) {
            case 7: queue_tone(console, bell_divisor, bell_units); break;
            case 9: tab(screen, last); break;
            case 10:
            case 13: line_end(screen); break;
            case 11:
                screen.row = 1;
                screen.column = 1;
                break;
            case 12: clear(screen); break;
            case 28: cursor_right(screen); break;
            case 29: cursor_left(screen); break;
            case 30:
                if (screen.row > 1) --screen.row;
                break;
            case 31:
                if (screen.row < 24) ++screen.row;
                break;
            default: put_glyph(screen, code, !last);
        }
    }
}

void print_text(Console& console, const Text& text) {
    if (console.keyboard.break_requested) honour_break(console);
    // Fit rule: a text that fits on a line but not in what is left of this
    // one starts on the next line.
    if (!text.empty() && text.size() <= screen_columns &&
        console.screen.column + static_cast<int>(text.size()) - 1 > screen_columns) {
        line_end(console.screen);
    }
    print_characters(console, text);
}

void print_zone_tab(Console& console) {
    Screen& screen = console.screen;
    carry_out_pending_scroll(screen);
    const int c = screen.column;
    const int blanks = 14 - (c - 1) % 14;
    if ((c - 1) + blanks + 14 >= screen_columns) {
        line_end(screen);
        return;
    }
    for (int b = 0; b < blanks; ++b)
        put_glyph(screen, 32, true);
}

}  // namespace dodoveze
