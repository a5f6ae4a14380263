#include "terminal/terminal_writer.h"

#include <cstring>

#include "console/cp437.h"

namespace dodoveze {

namespace {

// Unchanged cells between two changed ones that are cheaper to rewrite than
// to jump over with a cursor move.
constexpr int gap_worth_rewriting = 3;

// The colour graphics adapter's palette, as 24-bit colour.
constexpr unsigned palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// DOS colour numbers put blue in bit 0 and red in bit 2; ANSI the other way round.
int ansi_colour(int dos) { return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2); }

std::string rgb(unsigned colour) {
    return std::to_string(colour >> 16) + ";" + std::to_string((colour >> 8) & 0xFF) + ";" +
           std::to_string(colour & 0xFF);
}

std::string cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

ColorMode color_mode_from_environment(const char* term, const char* colorterm) {
    if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
        return ColorMode::truecolor;
    }
    static constexpr const char* eight_colour_terms[] = {"linux", "vt100", "vt220", "ansi", "cons25", "dumb", "sun"};
    if (term != nullptr) {
        for (const char* name : eight_colour_terms) {
            if (std::strcmp(term, name) == 0) return ColorMode::eight;
        }
    }
    return ColorMode::sixteen;
}

std::string select_graphic_rendition(ColorMode colors, std::uint8_t attribute) {
    const int foreground = foreground_of(attribute);
    const int background = background_of(attribute);
    std::string sgr = "\x1b[0;";
    switch (colors) {
        case ColorMode::truecolor:
            sgr += "38;2;" + rgb(palette[foreground]) + ";48;2;" + rgb(palette[background]);
            break;
        case ColorMode::sixteen:
            sgr += std::to_string((foreground < 8 ? 30 : 90) + ansi_colour(foreground)) + ";" +
                   std::to_string(40 + ansi_colour(background));
            break;
        case ColorMode::eight:
            sgr += std::string(foreground >= 8 ? "1;" : "") + std::to_string(30 + ansi_colour(foreground)) + ";" +
                   std::to_string(40 + ansi_colour(background));
            break;
    }
    if (blinks(attribute)) sgr += ";5";
    return sgr + "m";
}

void writer_forget(TerminalWriter& writer) {
    writer.shown_valid = false;
    writer.cursor_row = 0;
    writer.cursor_column = 0;
    writer.attribute = -1;
    writer.cursor_visible = -1;
}

std::string render_update(TerminalWriter& writer, const Screen& screen) {
    std::string out;
    const bool repaint = !writer.shown_valid;
    if (repaint) {
        out += "\x1b[0m\x1b[2J";
        writer.attribute = -1;
        writer.cursor_row = 0;
        writer.shown_valid = true;
    }
    auto index = [](int r, int c) { return static_cast<std::size_t>((r - 1) * screen_columns + (c - 1)); };
    auto changed = [&](int r, int c) { return repaint || !(writer.shown[index(r, c)] == screen.at(r, c)); };
    for (int r = 1; r <= screen_rows; ++r) {
        int c = 1;
        while (c <= screen_columns) {
            if (!changed(r, c)) {
                ++c;
                continue;
            }
            int last = c;
            for (int k = c + 1; k <= screen_columns && k - last <= gap_worth_rewriting + 1; ++k) {
                if (changed(r, k)) last = k;
            }
            if (writer.cursor_row != r || writer.cursor_column != c) out += cursor_to(r, c);
            for (int k = c; k <= last; ++k) {
                const Cell& cell = screen.at(r, k);
                if (writer.attribute != cell.attribute) {
                    out += select_graphic_rendition(writer.colors, cell.attribute);
                    writer.attribute = cell.attribute;
                }
                out += glyph_utf8(cell.code);
                writer.shown[index(r, k)] = cell;
            }
            // With auto-wrap off the cursor stays on column 80 after writing
            // there; terminals differ in the details, so forget where it is.
            writer.cursor_row = last < screen_columns ? r : 0;
            writer.cursor_column = last + 1;
            c = last + 1;
        }
    }
    if (screen.cursor_visible) {
        if (writer.cursor_row != screen.row || writer.cursor_column != screen.column) {
            out += cursor_to(screen.row, screen.column);
            writer.cursor_row = screen.row;
            writer.cursor_column = screen.column;
        }
        if (writer.cursor_visible != 1) out += "\x1b[?25h";
        writer.cursor_visible = 1;
    } else {
        if (writer.cursor_visible != 0) out += "\x1b[?25l";
        writer.cursor_visible = 0;
    }
    return out;
}

std::string start_sequence() { return "\x1b[?7l\x1b[?25l"; }

std::string restore_sequence(const Screen& screen) {
    return "\x1b[0m" + cursor_to(screen.row, screen.column) + "\x1b[?25h\x1b[?7h\r\n";
}

}  // namespace dodoveze
