// Every control sequence the program sends to a terminal, here and in
// terminal.cpp (the size notice); nothing else is ever written but glyphs.
// Tried in xterm, urxvt, mlterm, st, kitty, alacritty, foot, gnome-terminal,
// tmux, screen, the Linux console and libvterm (the tests' terminal):
//
//   ESC [ row ; col H    cursor to a cell (ESC [ H: the top left; ESC [ row H: column 1)
//   ESC [ n A / B        cursor up / down n rows
//   ESC [ n G            cursor to column n (in these three, n is left out for 1)
//   ESC M                reverse index: up one row (never from row 1, so it never scrolls)
//   CR, LF, BS           to column 1, down a row, left a column
//   ESC [ 0 ; ... m      the colours: 30-37/90-97 and 40-47 (16 colours), 1 for bright
//                        (8 colours), 38;5;n and 48;5;n (the 256-colour cube),
//                        38;2;r;g;b and 48;2;r;g;b (direct colour); 5 blink; 7
//                        reverse (no colours); 4 underline (the console's cursor,
//                        drawn on its cell); ESC [ 0 m plain. From a known look only
//                        what changes, without the 0, where that is shorter; with
//                        16 colours or more, 22, 24, 25 and 27 turn a mark off
//   ESC [ n @ / P        insert / delete n cells at a row's start, moving the row
//                        along (where the description has ich and dch, and the
//                        console's right edge is the window's)
//   ESC [ 2 J            erase the window (only in the surround's black, or plain)
//   ESC [ K              erase the shell's prompt row at the end, plain; and, where the
//   ESC [ J              terminal's erase fills with the current background, the rest
//   ESC [ n X            of a row, of the window, or n cells, that are blanks in it
//   ESC [ t ; b r        the console's rows as the scrolling region, LF at its last row to
//   ESC [ r              scroll them (where erase fills with the background), then the whole window again
//   ESC [ 5 n            (terminal.cpp) a status request: the answer says all before it is shown
//   ESC [ ? 7 l / h      autowrap off while the program runs / on again at the end
//   ESC [ ? 25 l / h     the terminal's cursor hidden while the program runs / shown at the end
//
// The start is ESC [ ? 7 l ESC [ ? 25 l; the end (restore_sequence) is the
// drawn cursor's cell drawn plain, plain colours, the cursor to the row after
// the model's, the cursor shown, autowrap on, CR LF and that row erased in the
// terminal's own colours. The alternate screen is never used: the last
// screen stays.
#include "terminal/terminal_writer.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "console/cp437.h"

namespace dodoveze {

namespace {

// The colour graphics adapter's palette, as 24-bit colour.
constexpr unsigned palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The entry from 16 up of a colour table (whose first 16 a theme may change)
// nearest to a 24-bit colour.
template <typename Rgb>
int nearest_in_table(unsigned colour, int size, Rgb rgb_of) {
    const std::array<int, 3> want{static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                                  static_cast<int>(colour & 0xFF)};
    int best = 16;
    int best_distance = 1 << 30;
    for (int index = 16; index < size; ++index) {
        const std::array<int, 3> have = rgb_of(index);
        int distance = 0;
        for (int k = 0; k < 3; ++k)
            distance += (have[k] - want[k]) * (have[k] - want[k]);
        if (distance < best_distance) {
            best = index;
            best_distance = distance;
        }
    }
    return best;
}

// The entry of the 256-colour table (16 to 255: the 6x6x6 cube and the grey
// ramp, which themes leave alone) nearest to a 24-bit colour.
int nearest_of_256(unsigned colour) {
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    auto rgb_of = [](int index) {
        if (index >= 232) {
            const int grey = 8 + 10 * (index - 232);
            return std::array<int, 3>{grey, grey, grey};
        }
        const int cube = index - 16;
        return std::array<int, 3>{levels[cube / 36], levels[(cube / 6) % 6], levels[cube % 6]};
    };
    return nearest_in_table(colour, 256, rgb_of);
}

// The same in the 88-colour table (16 to 87: a 4x4x4 cube and 8 greys).
int nearest_of_88(unsigned colour) {
    static constexpr int levels[4] = {0, 139, 205, 255};
    static constexpr int greys[8] = {46, 92, 115, 139, 162, 185, 208, 231};
    auto rgb_of = [](int index) {
        if (index >= 80) return std::array<int, 3>{greys[index - 80], greys[index - 80], greys[index - 80]};
        const int cube = index - 16;
        return std::array<int, 3>{levels[cube / 16], levels[(cube / 4) % 4], levels[cube % 4]};
    };
    return nearest_in_table(colour, 88, rgb_of);
}

// DOS colour numbers put blue in bit 0 and red in bit 2; ANSI the other way round.
int ansi_colour(int dos) { return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2); }

std::string rgb(unsigned colour) {
    return std::to_string(colour >> 16) + ";" + std::to_string((colour >> 8) & 0xFF) + ";" +
           std::to_string(colour & 0xFF);
}

// An absolute move to a cell of the console, wherever it sits in the window.
std::string cursor_to(const TerminalWriter& writer, int row, int column) {
    return "\x1b[" + std::to_string(row + writer.top) + ";" + std::to_string(column + writer.left) + "H";
}

std::string csi(int count, char final) {
    return count == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(count) + final;
}

std::size_t index_of(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
}

int digits(int n) {
    int count = 1;
    for (; n >= 10; n /= 10)
        ++count;
    return count;
}

// The length of ESC [ n and a final byte (n left out for 1).
int csi_length(int count) { return count == 1 ? 3 : 3 + digits(count); }

// Where the terminal's cursor is and which look is current, when known: what
// a move or a cell's bytes start from.
struct Pen {
    std::optional<CursorPlace> cursor;
    std::optional<Look> attribute;
};

Pen pen_of(const TerminalWriter& writer) { return {writer.cursor, writer.attribute}; }

// Moving right on the target row from column `from` to `to`: by a cursor
// move, or by sending the cells in between again where that is shorter and
// they all take the current attribute.
struct Forward {
    int length = 0;
    bool resend = false;
};

Forward forward(const TerminalWriter& writer, const Screen& screen, std::optional<Look> attribute, int row, int from,
                int to) {
    if (from == to) return {};
    const Forward move{csi_length(to - from), false};
    int length = 0;
    for (int c = from; c < to; ++c) {
        const DrawnCell cell = drawn_cell(writer, screen, row, c);
        if (cell.look != attribute) return move;
        length += static_cast<int>(glyph_bytes(writer, cell.code).size());
        if (length >= move.length) return move;
    }
    return {length, true};
}

// A way to bring the cursor somewhere, as its parts and its length in bytes.
struct Move {
    enum class Way { absolute, row_start, relative } way = Way::absolute;
    int rows = 0;  // relative: down (up when negative)
    bool rows_by_csi = false;  // CSI B or A, else line feeds or reverse indexes
    enum class Across { none, column, line_start, forward, backspaces, back } across = Across::none;
    Forward along;  // line_start and forward: how
    int length = 0;
};

// The cheapest way from the pen's cursor to (row, column), by the bytes
// each way costs: an absolute move; or, from a known row, line feeds or a
// vertical move (both keep the column) and then a carriage return, a
// backspace, a horizontal move, an absolute column or cells sent again (in
// the pen's attribute). Of two ways as long, the first named.
Move cheapest_move(const TerminalWriter& writer, const Screen& screen, const Pen& pen, int row, int column) {
    Move best;
    best.length = 4 + digits(row + writer.top) + digits(column + writer.left);
    if (column == 1 && writer.left == 0) {
        best.way = Move::Way::row_start;
        best.length = row + writer.top == 1 ? 3 : 3 + digits(row + writer.top);
    }
    if (!pen.cursor) return best;  // nowhere known to move from
    Move relative;
    relative.way = Move::Way::relative;
    relative.rows = row - pen.cursor->row;
    int vertical = 0;
    if (relative.rows > 0) {
        relative.rows_by_csi = csi_length(relative.rows) < relative.rows;
        vertical = relative.rows_by_csi ? csi_length(relative.rows) : relative.rows;
    }
    // Reverse index moves up a row; it scrolls only from row 1, never left here.
    if (relative.rows < 0) {
        relative.rows_by_csi = csi_length(-relative.rows) < -2 * relative.rows;
        vertical = relative.rows_by_csi ? csi_length(-relative.rows) : -2 * relative.rows;
    }
    relative.across = Move::Across::column;
    int across = csi_length(column + writer.left);
    if (writer.left == 0) {
        // A carriage return goes to the window's first column: the console's only when it starts there.
        const Forward from_line_start = forward(writer, screen, pen.attribute, row, 1, column);
        if (1 + from_line_start.length <= across) {
            relative.across = Move::Across::line_start;
            relative.along = from_line_start;
            across = 1 + from_line_start.length;
        }
    }
    const int from = pen.cursor->column;
    if (from > 0 && from <= column) {
        const Forward here = forward(writer, screen, pen.attribute, row, from, column);
        if (here.length < across) {
            relative.across = from == column ? Move::Across::none : Move::Across::forward;
            relative.along = here;
            across = here.length;
        }
    }
    if (from > column) {
        if (from - column < across) {
            relative.across = Move::Across::backspaces;
            across = from - column;
        }
        if (csi_length(from - column) < across) {
            relative.across = Move::Across::back;
            across = csi_length(from - column);
        }
    }
    relative.length = vertical + across;
    return relative.length < best.length ? relative : best;
}

// The bytes of a move; cells sent again on the way are shown from then on.
void send_move(TerminalWriter& writer, const Screen& screen, const Move& move, int row, int column, std::string& out) {
    if (move.way == Move::Way::absolute) {
        out += cursor_to(writer, row, column);
        return;
    }
    if (move.way == Move::Way::row_start) {
        out += row + writer.top == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row + writer.top) + "H";
        return;
    }
    if (move.rows > 0)
        out += move.rows_by_csi ? csi(move.rows, 'B') : std::string(static_cast<std::size_t>(move.rows), '\n');
    for (int k = 0; k < -move.rows && !move.rows_by_csi; ++k)
        out += "\x1bM";
    if (move.rows < 0 && move.rows_by_csi) out += csi(-move.rows, 'A');
    const int from = writer.cursor->column;
    auto along = [&](int start) {
        if (!move.along.resend) {
            out += csi(column - start, 'C');
            return;
        }
        for (int k = start; k < column; ++k) {
            const DrawnCell cell = drawn_cell(writer, screen, row, k);
            out += glyph_bytes(writer, cell.code);
            writer.shown[index_of(row, k)] = cell;
        }
    };
    switch (move.across) {
        case Move::Across::none: break;
        case Move::Across::column: out += csi(column + writer.left, 'G'); break;
        case Move::Across::line_start:
            out += '\r';
            if (column > 1) along(1);
            break;
        case Move::Across::forward: along(from); break;
        case Move::Across::backspaces: out += std::string(static_cast<std::size_t>(from - column), '\b'); break;
        case Move::Across::back: out += csi(from - column, 'D'); break;
    }
}

// Brings the cursor to (row, column) the cheapest way, if it is not there;
// cells sent again on the way are shown from then on.
void move_cursor_to(TerminalWriter& writer, const Screen& screen, int row, int column, std::string& out) {
    if (writer.cursor && writer.cursor->row == row && writer.cursor->column == column) return;
    send_move(writer, screen, cheapest_move(writer, screen, pen_of(writer), row, column), row, column, out);
    writer.cursor = CursorPlace{row, column};
}

}  // namespace

int blank_background(const DrawnCell& cell) {
    if ((cell.code != ' ' && cell.code != 0) || (cell.look & cursor_look) != 0) return -1;
    return background_of(static_cast<std::uint8_t>(cell.look & 0xFF));
}

Look erase_look(Look current, int background) { return static_cast<Look>((current & 0x8F) | (background << 4)); }

bool cell_shows_as(const TerminalWriter& writer, const DrawnCell& shown, const DrawnCell& wanted) {
    if (shown == wanted) return true;
    if (!writer.erase_in_background || writer.colors == ColorMode::none) return false;
    const int background = blank_background(wanted);
    return background >= 0 && blank_background(shown) == background;
}

namespace {

int drawn_cursor(const TerminalWriter& writer, const Screen& screen);

// How many of a row's cells differ from the model last sent.
int model_row_changes(const TerminalWriter& writer, const Screen& screen, int row) {
    const std::size_t at = index_of(row, 1);
    int changes = 0;
    for (std::size_t i = at; i < at + screen_columns; ++i)
        changes += screen.cells[i] == writer.model[i] ? 0 : 1;
    return changes;
}

// Whether a row's cells are those of the model last sent.
bool model_row_same(const TerminalWriter& writer, const Screen& screen, int row) {
    const std::size_t at = index_of(row, 1);
    return std::memcmp(&screen.cells[at], &writer.model[at], screen_columns * sizeof(Cell)) == 0;
}

// Whether the rows from `from` down are the model last sent, the drawn
// cursor neither come nor gone there: they show as wanted already.
bool rows_as_sent(const TerminalWriter& writer, const Screen& screen, int from) {
    if (!writer.model_valid) return false;
    const int first = static_cast<int>(index_of(from, 1));
    if (std::max(drawn_cursor(writer, screen), writer.model_cursor) >= first) return false;
    for (int r = from; r <= writer.rows_shown; ++r) {
        if (!model_row_same(writer, screen, r)) return false;
    }
    return true;
}

// At a changed blank (row, column): erases the run of blanks of its
// background that starts there, to the window's end (ESC [ J) when every row
// below is blank in it too, to the row's end (ESC [ K) or for n cells
// (ESC [ n X), when that is shorter than sending the changed ones among them.
// The cursor stays where it is. False when sending is shorter.
bool erase_run(TerminalWriter& writer, const Screen& screen, int row, int column, bool at_right_edge,
               std::string& out) {
    const DrawnCell first = drawn_cell(writer, screen, row, column);
    const int background = blank_background(first);
    if (!writer.erase_in_background || writer.colors == ColorMode::none || background < 0) return false;
    int end = column;
    while (end < screen_columns && blank_background(drawn_cell(writer, screen, row, end + 1)) == background)
        ++end;
    // What sending costs: a byte a changed blank, a short move over a gap.
    int sending = 0;
    int gap = 0;
    for (int c = column; c <= end; ++c) {
        if (cell_shows_as(writer, writer.shown[index_of(row, c)], drawn_cell(writer, screen, row, c))) {
            ++gap;
            continue;
        }
        sending += 1 + std::min(gap, 4);
        gap = 0;
    }
    // EL erases to the window's edge: only where that is the console's, or
    // the surround's black.
    const bool to_row_end = end == screen_columns && (at_right_edge || background == 0);
    bool changes_after = false;
    for (int c = end + 1; c <= screen_columns && !changes_after; ++c)
        changes_after = !cell_shows_as(writer, writer.shown[index_of(row, c)], drawn_cell(writer, screen, row, c));
    // ED erases the rows below to the window's end: only where those are
    // the console's, or the surround's black.
    bool below_blank =
        to_row_end && (background == 0 || (at_right_edge && writer.top + writer.rows_shown >= writer.window_rows));
    bool changes_below = false;
    if (below_blank && rows_as_sent(writer, screen, row + 1)) below_blank = false;
    for (int r = row + 1; r <= writer.rows_shown && below_blank; ++r) {
        for (int c = 1; c <= screen_columns && below_blank; ++c) {
            const DrawnCell wanted = drawn_cell(writer, screen, r, c);
            below_blank = blank_background(wanted) == background;
            changes_below = changes_below || !cell_shows_as(writer, writer.shown[index_of(r, c)], wanted);
        }
    }
    const bool to_window_end = below_blank && changes_below;
    const int erasing = to_row_end ? 3 : 3 + digits(end - column + 1) + (changes_after ? 4 : 0);
    if (erasing >= sending && !to_window_end) return false;
    move_cursor_to(writer, screen, row, column, out);
    if (!writer.attribute || (*writer.attribute & cursor_look) != 0 ||
        background_of(static_cast<std::uint8_t>(*writer.attribute & 0xFF)) != background) {
        // An erase takes only the background: the text colour stays.
        const Look look = writer.attribute ? erase_look(*writer.attribute, background) : first.look;
        out += sgr_change(writer.colors, writer.attribute, look);
        writer.attribute = look;
    }
    const int last = to_row_end ? screen_columns : end;
    out += to_window_end ? "\x1b[J" : to_row_end ? "\x1b[K" : "\x1b[" + std::to_string(end - column + 1) + "X";
    for (int c = column; c <= last; ++c)
        writer.shown[index_of(row, c)] = DrawnCell{32, *writer.attribute};
    for (int r = row + 1; to_window_end && r <= writer.rows_shown; ++r) {
        for (int c = 1; c <= screen_columns; ++c)
            writer.shown[index_of(r, c)] = DrawnCell{32, *writer.attribute};
    }
    return true;
}

// A row as it looks: blanks by their background alone.
std::uint64_t row_look(const TerminalWriter& writer, const DrawnCell* cells) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (int c = 0; c < screen_columns; ++c) {
        const int background = writer.erase_in_background ? blank_background(cells[c]) : -1;
        const std::uint32_t look = background >= 0 ? 0x10000u | static_cast<std::uint32_t>(background)
                                                   : static_cast<std::uint32_t>(cells[c].code) << 16 | cells[c].look;
        hash = (hash ^ look) * 1099511628211ULL;
    }
    return hash;
}

// A cell whose look on the terminal is not known: it never shows as wanted.
constexpr DrawnCell unknown_cell{0, 0xFFFF};

// How many cells of a row would not show as wanted were the row shown moved
// right by `shift` cells (left when negative).
int cells_off_after_shift(const TerminalWriter& writer, const DrawnCell* shown, const DrawnCell* wanted, int shift) {
    int off = 0;
    for (int c = 0; c < screen_columns; ++c) {
        const int from = c - shift;
        off += from < 0 || from >= screen_columns || !cell_shows_as(writer, shown[from], wanted[c]);
    }
    return off;
}

// Moves the row shown by `shift` cells from its start: cells pushed past the
// window's edge go; those that come in are blanks in the current background
// where erase fills with it, else of a look not known.
void shift_row(TerminalWriter& writer, const Screen& screen, int row, int shift, std::string& out) {
    move_cursor_to(writer, screen, row, 1, out);
    out += csi(std::abs(shift), shift > 0 ? '@' : 'P');
    DrawnCell* shown = &writer.shown[index_of(row, 1)];
    const bool known = writer.erase_in_background && writer.colors != ColorMode::none && writer.attribute &&
                       (*writer.attribute & cursor_look) == 0;
    const DrawnCell blank = known ? DrawnCell{32, *writer.attribute} : unknown_cell;
    std::array<DrawnCell, screen_columns> moved{};
    for (int c = 0; c < screen_columns; ++c) {
        const int from = c - shift;
        moved[static_cast<std::size_t>(c)] = from < 0 || from >= screen_columns ? blank : shown[from];
    }
    std::copy(moved.begin(), moved.end(), shown);
}

// Where a row is the row shown moved along by a few cells (the title's
// border running along its top and bottom rows), moves it so first, when
// that leaves far fewer cells to send. Only where the console's right edge is
// the window's: the cells pushed out or pulled in there are the console's.
void shift_rows_if_shorter(TerminalWriter& writer, const Screen& screen, std::string& out) {
    constexpr int most_shift = 4;
    constexpr int cells_worth_a_shift = 8;  // a move to the row's start and the sequence
    std::array<DrawnCell, screen_columns> wanted{};
    for (int r = 1; r <= writer.rows_shown; ++r) {
        const std::size_t at = index_of(r, 1);
        // What shows is the model last sent: only its changed cells and
        // the drawn cursor's two can be off.
        if (writer.model_valid &&
            (model_row_same(writer, screen, r) || model_row_changes(writer, screen, r) + 2 < cells_worth_a_shift))
            continue;
        for (int c = 1; c <= screen_columns; ++c)
            wanted[static_cast<std::size_t>(c - 1)] = drawn_cell(writer, screen, r, c);
        const DrawnCell* shown = &writer.shown[at];
        const int now = cells_off_after_shift(writer, shown, wanted.data(), 0);
        if (now < cells_worth_a_shift) continue;
        int best = 0;
        int best_off = now - cells_worth_a_shift;
        for (int distance = 1; distance <= most_shift; ++distance) {
            for (const int shift : {distance, -distance}) {
                if (const int off = cells_off_after_shift(writer, shown, wanted.data(), shift); off < best_off) {
                    best = shift;
                    best_off = off;
                }
            }
        }
        if (best != 0) shift_row(writer, screen, r, best, out);
    }
}

// Where the screen has moved up by whole rows (the console scrolls as it
// prints past its last row), scrolls the terminal the same way first, when
// that leaves fewer cells to send: the console's rows made the scrolling
// region, line feeds at its last row, the rows that come in erased in black.
void scroll_if_shorter(TerminalWriter& writer, const Screen& screen, std::string& out) {
    const int rows = writer.rows_shown;
    std::array<std::uint64_t, screen_rows> shown{};
    std::array<std::uint64_t, screen_rows> wanted{};
    std::array<DrawnCell, screen_columns> row{};
    for (int r = 1; r <= rows; ++r) {
        shown[static_cast<std::size_t>(r - 1)] = row_look(writer, &writer.shown[index_of(r, 1)]);
        for (int c = 1; c <= screen_columns; ++c)
            row[static_cast<std::size_t>(c - 1)] = drawn_cell(writer, screen, r, c);
        wanted[static_cast<std::size_t>(r - 1)] = row_look(writer, row.data());
    }
    // Rows already right, and rows that would be right after each shift.
    auto matching = [&](int shift) {
        int n = 0;
        for (int r = 0; r + shift < rows; ++r)
            n += shown[static_cast<std::size_t>(r + shift)] == wanted[static_cast<std::size_t>(r)];
        return n;
    };
    const int already = matching(0);
    int best = 0;
    int best_rows = already;
    for (int shift = 1; shift < rows; ++shift) {
        if (const int n = matching(shift); n > best_rows) {
            best = shift;
            best_rows = n;
        }
    }
    // A scroll costs about as much as a row of cells: worth it for two rows.
    if (best == 0 || best_rows < already + 2) return;
    const Look black = make_attribute(7, 0);
    out += sgr_change(writer.colors, writer.attribute, black);
    writer.attribute = black;
    const int last = writer.top + rows;
    out += "\x1b[" + std::to_string(writer.top + 1) + ";" + std::to_string(last) + "r\x1b[" + std::to_string(last) +
           "H" + std::string(static_cast<std::size_t>(best), '\n') + "\x1b[r";
    std::copy(writer.shown.begin() + static_cast<std::ptrdiff_t>(index_of(best + 1, 1)),
              writer.shown.begin() + static_cast<std::ptrdiff_t>(index_of(rows, screen_columns)) + 1,
              writer.shown.begin());
    std::fill(writer.shown.begin() + static_cast<std::ptrdiff_t>(index_of(rows - best + 1, 1)),
              writer.shown.begin() + static_cast<std::ptrdiff_t>(index_of(rows, screen_columns)) + 1,
              DrawnCell{32, black});
    writer.model_valid = false;  // the cells shown have moved
    // Resetting the region puts the cursor at the window's top left.
    if (writer.top == 0 && writer.left == 0) {
        writer.cursor = CursorPlace{1, 1};
    } else {
        writer.cursor.reset();
    }
}

}  // namespace

ColorMode color_mode_from_environment(const char* term, const char* colorterm, const char* no_color, int colors) {
    if (no_color != nullptr && no_color[0] != '\0') return ColorMode::none;
    if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
        return ColorMode::truecolor;
    }
    // What the description says comes first: its cube has a true black.
    if (colors >= 256) return ColorMode::cube256;
    if (colors == 88) return ColorMode::cube88;
    static constexpr const char* eight_colour_terms[] = {"linux", "vt100", "vt220", "ansi", "cons25", "dumb", "sun"};
    if (term != nullptr) {
        for (const char* name : eight_colour_terms) {
            if (std::strcmp(term, name) == 0) return ColorMode::eight;
        }
        // The names of terminal descriptions with 256 colours say so.
        if (std::strstr(term, "256color") != nullptr) return ColorMode::cube256;
    }
    return ColorMode::sixteen;
}

namespace {

// A look as the parts of a graphic rendition that set it: the colours'
// parameters, and the marks turned on or off by one each.
struct Rendition {
    std::string foreground;  // empty: none sent (no colours)
    std::string background;
    bool bold = false;  // bright text where colours are eight or none
    bool reverse = false;  // a background that is not black, with no colours
    bool underline = false;  // the console's cursor drawn on the cell
    bool blink = false;
};

// Each of the 16 colours' nearest entries of a colour table, worked out once.
const std::array<int, 16>& table_entries(ColorMode colors) {
    auto entries_of = [](int (*nearest)(unsigned)) {
        std::array<int, 16> entries{};
        for (int colour = 0; colour < 16; ++colour)
            entries[static_cast<std::size_t>(colour)] = nearest(palette[colour]);
        return entries;
    };
    static const auto table256 = entries_of(nearest_of_256);
    static const auto table88 = entries_of(nearest_of_88);
    return colors == ColorMode::cube88 ? table88 : table256;
}

Rendition rendition_of(ColorMode colors, Look look) {
    const auto attribute = static_cast<std::uint8_t>(look & 0xFF);
    const int foreground = foreground_of(attribute);
    const int background = background_of(attribute);
    // The console's cursor: an underline in the text colour. It does not
    // blink: a terminal kept busy may stop turning its blinking cells back
    // on (xterm does), and the cursor would be gone.
    Rendition r;
    r.underline = (look & cursor_look) != 0;
    r.blink = blinks(attribute);
    switch (colors) {
        case ColorMode::none:
            r.bold = foreground >= 8;
            r.reverse = background != 0;
            break;
        case ColorMode::truecolor:
            r.foreground = "38;2;" + rgb(palette[foreground]);
            r.background = "48;2;" + rgb(palette[background]);
            break;
        case ColorMode::sixteen:
            r.foreground = std::to_string((foreground < 8 ? 30 : 90) + ansi_colour(foreground));
            r.background = std::to_string(40 + ansi_colour(background));
            break;
        case ColorMode::cube88:
        case ColorMode::cube256: {
            const auto& table = table_entries(colors);
            r.foreground = "38;5;" + std::to_string(table[static_cast<std::size_t>(foreground)]);
            r.background = "48;5;" + std::to_string(table[static_cast<std::size_t>(background)]);
            break;
        }
        case ColorMode::eight:
            r.bold = foreground >= 8;
            r.foreground = std::to_string(30 + ansi_colour(foreground));
            r.background = std::to_string(40 + ansi_colour(background));
            break;
    }
    return r;
}

void add_parameter(std::string& sgr, std::string_view parameter) {
    if (sgr.size() > 2) sgr += ';';
    sgr += parameter;
}

}  // namespace

namespace {

// The rendition that sets a look whatever was set before.
std::string whole_rendition(const Rendition& r) {
    std::string sgr = "\x1b[0";
    if (r.bold) sgr += ";1";
    if (!r.foreground.empty()) sgr += ";" + r.foreground + ";" + r.background;
    if (r.reverse) sgr += ";7";
    if (r.underline) sgr += ";4";
    if (r.blink) sgr += ";5";
    return sgr + "m";
}

}  // namespace

std::string select_graphic_rendition(ColorMode colors, Look look) {
    return whole_rendition(rendition_of(colors, look));
}

std::string sgr_change(ColorMode colors, std::optional<Look> from, Look to) {
    if (from == to) return {};
    const Rendition now = rendition_of(colors, to);
    std::string whole = whole_rendition(now);
    // Only what changes, where that is shorter. Marks are turned off one by
    // one (22, 24, 25, 27) only where the terminal has 16 colours or more:
    // those all know the codes, while one with eight or none may be a PC's
    // ANSI driver or a VT100, which know only the reset.
    if (!from) return whole;
    const Rendition was = rendition_of(colors, *from);
    const bool turns_off = (was.bold && !now.bold) || (was.reverse && !now.reverse) ||
                           (was.underline && !now.underline) || (was.blink && !now.blink);
    if (turns_off && (colors == ColorMode::none || colors == ColorMode::eight)) return whole;
    std::string sgr = "\x1b[";
    if (was.bold != now.bold) add_parameter(sgr, now.bold ? "1" : "22");
    if (was.foreground != now.foreground) add_parameter(sgr, now.foreground);
    if (was.background != now.background) add_parameter(sgr, now.background);
    if (was.reverse != now.reverse) add_parameter(sgr, now.reverse ? "7" : "27");
    if (was.underline != now.underline) add_parameter(sgr, now.underline ? "4" : "24");
    if (was.blink != now.blink) add_parameter(sgr, now.blink ? "5" : "25");
    sgr += 'm';
    return sgr.size() < whole.size() ? sgr : whole;
}

DrawnCell drawn_cell(const Screen& screen, int row, int column) {
    const Cell& cell = screen.at(row, column);
    const bool cursor = screen.cursor_visible && screen.row == row && screen.column == column;
    return {cell.code, static_cast<Look>(cell.attribute | (cursor ? cursor_look : 0))};
}

DrawnCell drawn_cell(const TerminalWriter& writer, const Screen& screen, int row, int column) {
    DrawnCell cell = drawn_cell(screen, row, column);
    if (writer.own_cursor) cell.look = static_cast<Look>(cell.look & ~cursor_look);
    return cell;
}

void writer_forget(TerminalWriter& writer) {
    writer.shown_valid = false;
    writer.model_valid = false;
    writer.remembered.clear();
    writer.cursor.reset();
    writer.attribute.reset();
    writer.cursor_visible.reset();
}

void writer_cut_short(TerminalWriter& writer) {
    writer_forget(writer);
    writer.cut_short = true;
}

bool pc_ansi_terminal(const char* term, bool line_drawing_in_cp437) {
    if (line_drawing_in_cp437) return true;
    if (term == nullptr) return false;
    const std::string_view name = term;
    return name == "ansi" || name == "ansi-bbs" || name == "syncterm" || name.starts_with("pcansi") ||
           name.starts_with("ansi.sys");
}

Charset charset_from_environment(const char* forced, bool pc_ansi, const char* codeset) {
    auto is = [](const char* value, std::initializer_list<const char*> names) {
        return value != nullptr &&
               std::any_of(names.begin(), names.end(), [&](const char* name) { return strcasecmp(value, name) == 0; });
    };
    if (is(forced, {"cp437", "ibm437"})) return Charset::cp437;
    if (is(forced, {"utf-8", "utf8"})) return Charset::utf8;
    if (is(forced, {"ascii"})) return Charset::ascii;
    if (pc_ansi || is(codeset, {"IBM437", "CP437"})) return Charset::cp437;
    return is(codeset, {"UTF-8", "utf8"}) ? Charset::utf8 : Charset::ascii;
}

std::string_view glyph_bytes(const TerminalWriter& writer, unsigned code) {
    switch (writer.charset) {
        case Charset::cp437: return cp437_byte(code);
        case Charset::ascii: return ascii_stand_in(code);
        case Charset::utf8: break;
    }
    return glyph_utf8(code);
}

std::size_t cursor_move_length(const TerminalWriter& writer, const Screen& screen, int row, int column) {
    return static_cast<std::size_t>(cheapest_move(writer, screen, pen_of(writer), row, column).length);
}

void writer_fit_window(TerminalWriter& writer, int columns, int rows) {
    const int shown = rows >= screen_rows ? screen_rows : screen_rows - 1;
    const int top = (rows - shown) / 2;
    const int left = (columns - screen_columns) / 2;
    if (columns == writer.window_columns && rows == writer.window_rows && shown == writer.rows_shown &&
        top == writer.top && left == writer.left) {
        return;
    }
    writer.window_columns = columns;
    writer.window_rows = rows;
    writer.rows_shown = shown;
    writer.top = top;
    writer.left = left;
    writer_forget(writer);
}

namespace {

// Whether the console's cursor is on a row the window shows.
bool cursor_shown(const TerminalWriter& writer, const Screen& screen) {
    return screen.cursor_visible && screen.row <= writer.rows_shown;
}

// Whether the terminal's own cursor is to show (at the console's).
bool own_cursor_shown(const TerminalWriter& writer, const Screen& screen) {
    return writer.own_cursor && cursor_shown(writer, screen);
}

// The index of the cell the console's cursor is drawn on, or -1.
int drawn_cursor(const TerminalWriter& writer, const Screen& screen) {
    return cursor_shown(writer, screen) && !writer.own_cursor ? static_cast<int>(index_of(screen.row, screen.column))
                                                              : -1;
}

}  // namespace

bool writer_up_to_date(const TerminalWriter& writer, const Screen& screen) {
    const bool placed = writer.cursor && writer.cursor->row == screen.row && writer.cursor->column == screen.column;
    return writer.shown_valid && writer.model_valid && writer.cursor_visible == own_cursor_shown(writer, screen) &&
           writer.model_cursor == drawn_cursor(writer, screen) &&
           std::memcmp(writer.model.data(), screen.cells.data(), sizeof screen.cells) == 0 &&
           ((writer.model_cursor < 0 && !own_cursor_shown(writer, screen)) || placed);
}

namespace {

// Updates with more changed cells than this are not kept: pages change once.
constexpr std::size_t remembered_changes = 160;
constexpr std::size_t fewest_remembered_changes = 16;
constexpr std::size_t remembered_updates = 6;

// Whether the writer starts where it started when it sent `kept`.
bool same_start(const TerminalWriter& writer, const Screen& screen, const RememberedUpdate& kept) {
    return kept.model_cursor == writer.model_cursor && kept.cursor.has_value() == writer.cursor.has_value() &&
           (!kept.cursor || (kept.cursor->row == writer.cursor->row && kept.cursor->column == writer.cursor->column)) &&
           kept.attribute == writer.attribute && kept.row == screen.row && kept.column == screen.column &&
           kept.cursor_visible == screen.cursor_visible &&
           std::memcmp(kept.model.data(), writer.model.data(), sizeof kept.model) == 0;
}

std::string encode_update(TerminalWriter& writer, const Screen& screen);

// The cells of the screen that differ from the model last sent, in order;
// at most one past `most`.
std::vector<std::pair<int, Cell>> model_changes(const TerminalWriter& writer, const Screen& screen, std::size_t most) {
    std::vector<std::pair<int, Cell>> changes;
    for (std::size_t i = 0; i < screen.cells.size() && changes.size() <= most; ++i) {
        // A row at a time where it is as it was, else four cells at a time.
        if (i % screen_columns == 0 && model_row_same(writer, screen, static_cast<int>(i / screen_columns) + 1)) {
            i += screen_columns - 1;
            continue;
        }
        if (i % 4 == 0 && i + 4 <= screen.cells.size() &&
            std::memcmp(&screen.cells[i], &writer.model[i], 4 * sizeof(Cell)) == 0) {
            i += 3;
            continue;
        }
        if (!(screen.cells[i] == writer.model[i])) changes.emplace_back(static_cast<int>(i), screen.cells[i]);
    }
    return changes;
}

}  // namespace

std::string render_update(TerminalWriter& writer, const Screen& screen) {
    const bool known = writer.shown_valid && writer.model_valid && writer.cursor_visible == false;
    if (!known) return encode_update(writer, screen);
    std::vector<std::pair<int, Cell>> changes = model_changes(writer, screen, remembered_changes);
    // A change of a few cells (a key's echo) is quicker encoded than looked
    // up, and is not kept; nor is a page's worth.
    if (changes.size() < fewest_remembered_changes || changes.size() > remembered_changes)
        return encode_update(writer, screen);
    for (const RememberedUpdate& kept : writer.remembered) {
        if (!same_start(writer, screen, kept) || kept.changes != changes) continue;
        for (const auto& [at, cell] : kept.shown_changes)
            writer.shown[static_cast<std::size_t>(at)] = cell;
        writer.model = screen.cells;
        writer.model_cursor = drawn_cursor(writer, screen);
        writer.cursor = kept.cursor_after;
        writer.attribute = kept.attribute_after;
        return kept.bytes;
    }
    RememberedUpdate kept;
    kept.changes = std::move(changes);
    kept.model = writer.model;
    kept.model_cursor = writer.model_cursor;
    kept.cursor = writer.cursor;
    kept.attribute = writer.attribute;
    kept.row = screen.row;
    kept.column = screen.column;
    kept.cursor_visible = screen.cursor_visible;
    const std::array<DrawnCell, screen_rows* screen_columns> shown_before = writer.shown;
    kept.bytes = encode_update(writer, screen);
    for (std::size_t i = 0; i < writer.shown.size(); ++i) {
        if (!(writer.shown[i] == shown_before[i]))
            kept.shown_changes.emplace_back(static_cast<int>(i), writer.shown[i]);
    }
    kept.cursor_after = writer.cursor;
    kept.attribute_after = writer.attribute;
    std::string bytes = kept.bytes;
    if (writer.remembered.size() < remembered_updates) {
        writer.remembered.push_back(std::move(kept));
    } else {
        writer.remembered[writer.next_remembered] = std::move(kept);
        writer.next_remembered = (writer.next_remembered + 1) % remembered_updates;
    }
    return bytes;
}

namespace {

// The changed cells of one row: changed[first, end).
struct RowRun {
    int row = 0;
    std::size_t first = 0;
    std::size_t end = 0;
};

std::vector<RowRun> row_runs(const std::vector<int>& changed) {
    std::vector<RowRun> runs;
    for (std::size_t first = 0; first < changed.size();) {
        const int row = changed[first] / screen_columns + 1;
        std::size_t end = first;
        while (end < changed.size() && changed[end] / screen_columns + 1 == row)
            ++end;
        runs.push_back({row, first, end});
        first = end;
    }
    return runs;
}

int column_of(int index) { return index % screen_columns + 1; }

// Whether a row's changed cells may go right to left: two or more, and none
// starting a stretch of blanks that an erase could take (three or more), as
// erasing goes left to right.
bool may_reverse(const TerminalWriter& writer, const Screen& screen, const std::vector<int>& changed,
                 const RowRun& run) {
    if (run.end - run.first < 2) return false;
    if (!writer.erase_in_background || writer.colors == ColorMode::none) return true;
    for (std::size_t k = run.first; k < run.end; ++k) {
        const int c = column_of(changed[k]);
        if (blank_background(drawn_cell(writer, screen, run.row, c)) < 0) continue;
        int end = c;
        while (end < screen_columns && blank_background(drawn_cell(writer, screen, run.row, end + 1)) >= 0)
            ++end;
        if (end - c >= 2) return false;
    }
    return true;
}

// The lengths of the renditions between looks met in one search, each
// worked out once.
struct RenditionPrices {
    ColorMode colors;
    std::vector<std::pair<std::uint32_t, std::size_t>> known;
};

std::size_t rendition_price(RenditionPrices& prices, std::optional<Look> from, Look to) {
    if (from == to) return 0;
    const std::uint32_t key = static_cast<std::uint32_t>(from ? *from : 0xFFFF) << 16 | to;
    for (const auto& [k, length] : prices.known) {
        if (k == key) return length;
    }
    prices.known.emplace_back(key, sgr_change(prices.colors, from, to).size());
    return prices.known.back().second;
}

std::size_t move_price(const TerminalWriter& writer, const Screen& screen, const Pen& pen, int row, int column) {
    if (pen.cursor && pen.cursor->row == row && pen.cursor->column == column) return 0;
    return static_cast<std::size_t>(cheapest_move(writer, screen, pen, row, column).length);
}

// Where the cursor is left after a cell of `column` is written: with
// auto-wrap off it stays on the window's last column after writing there
// (the next character would overwrite it).
CursorPlace after_writing(int row, int column, bool at_right_edge) {
    return {row, at_right_edge ? std::min(column + 1, screen_columns) : column + 1};
}

// One way of sending the rows so far: where it leaves the terminal, what it
// cost, and the way before it.
struct Way {
    Pen pen;
    std::size_t cost = 0;
    int parent = -1;
    bool backwards = false;
};

// Goes on from `from` through a row's changed cells in one direction, by the
// bytes of the moves, renditions and glyphs.
Way through_row(const TerminalWriter& writer, const Screen& screen, const std::vector<int>& changed, const RowRun& run,
                Way way, bool backwards, bool at_right_edge, RenditionPrices& prices) {
    way.backwards = backwards;
    for (std::size_t k = 0; k < run.end - run.first; ++k) {
        const int c = column_of(changed[backwards ? run.end - 1 - k : run.first + k]);
        const DrawnCell cell = drawn_cell(writer, screen, run.row, c);
        way.cost += move_price(writer, screen, way.pen, run.row, c);
        way.cost += rendition_price(prices, way.pen.attribute, cell.look);
        way.cost += glyph_bytes(writer, cell.code).size();
        way.pen = {after_writing(run.row, c, at_right_edge), cell.look};
    }
    return way;
}

// Keeps a way, unless one kept that leaves the terminal alike costs no more.
void keep_cheaper(std::vector<Way>& ways, const Way& way) {
    auto same = std::find_if(ways.begin(), ways.end(), [&](const Way& other) {
        return other.pen.attribute == way.pen.attribute && other.pen.cursor->row == way.pen.cursor->row &&
               other.pen.cursor->column == way.pen.cursor->column;
    });
    if (same == ways.end()) {
        ways.push_back(way);
    } else if (way.cost < same->cost) {
        *same = way;
    }
}

// Which rows have their changed cells sent right to left: chosen over all
// rows together, by dynamic programming on where the cursor ends each row and
// which attribute is then current; the border's side columns cost less
// visited against the grain. The move to the console's cursor counts.
std::vector<bool> row_directions(const TerminalWriter& writer, const Screen& screen, const std::vector<int>& changed,
                                 const std::vector<RowRun>& runs, bool at_right_edge) {
    std::vector<bool> reversed(screen_rows + 1, false);
    if (changed.empty() || changed.size() > 400) return reversed;  // a page's worth goes as it is
    RenditionPrices prices{writer.colors, {}};
    std::vector<std::vector<Way>> stages{{Way{pen_of(writer)}}};
    for (const RowRun& run : runs) {
        const bool reversible = may_reverse(writer, screen, changed, run);
        std::vector<Way> next;
        const std::vector<Way>& here = stages.back();
        for (std::size_t n = 0; n < here.size(); ++n) {
            Way from = here[n];
            from.parent = static_cast<int>(n);
            keep_cheaper(next, through_row(writer, screen, changed, run, from, false, at_right_edge, prices));
            if (reversible)
                keep_cheaper(next, through_row(writer, screen, changed, run, from, true, at_right_edge, prices));
        }
        stages.push_back(std::move(next));
    }
    const std::vector<Way>& last = stages.back();
    std::size_t best = 0;
    std::size_t best_cost = SIZE_MAX;
    for (std::size_t n = 0; n < last.size(); ++n) {
        std::size_t cost = last[n].cost;
        if (screen.cursor_visible && screen.row <= writer.rows_shown)
            cost += move_price(writer, screen, last[n].pen, screen.row, screen.column);
        if (cost < best_cost) {
            best = n;
            best_cost = cost;
        }
    }
    for (std::size_t stage = stages.size() - 1; stage > 0; --stage) {
        const Way& way = stages[stage][best];
        reversed[static_cast<std::size_t>(runs[stage - 1].row)] = way.backwards;
        best = static_cast<std::size_t>(way.parent);
    }
    return reversed;
}

// Starts a repaint by erasing the window: in black where erase fills with
// the background, and from there on only what is not a black blank is sent
// (false); else plainly, or in black where the window is larger than the
// console (its surround is black, as a monitor's bezel), and every cell is
// to be sent (true).
bool start_repaint(TerminalWriter& writer, std::string& out) {
    // A blank, printed wherever the cursor is before all is erased.
    if (writer.cut_short) out += ' ';
    writer.cut_short = false;
    const Look black = make_attribute(7, 0);
    writer.cursor.reset();
    writer.shown_valid = true;
    if (writer.erase_in_background && writer.colors != ColorMode::none) {
        out += select_graphic_rendition(writer.colors, black) + "\x1b[2J";
        writer.attribute = black;
        writer.shown.fill(DrawnCell{32, black});
        return false;
    }
    if (writer.window_columns > screen_columns || writer.window_rows > writer.rows_shown) {
        out += select_graphic_rendition(writer.colors, black) + "\x1b[2J";
        writer.attribute = black;
    } else {
        out += "\x1b[0m\x1b[2J";
        writer.attribute.reset();
    }
    return true;
}

// Whether the screen can have moved by whole rows since the last update, the
// quick way: a scroll pays only where it puts two rows or more right, so at
// least two rows must look different now (their cells, or the drawn cursor
// come or gone).
bool rows_may_have_moved(const TerminalWriter& writer, const Screen& screen, int cursor) {
    if (!writer.model_valid) return true;
    int rows = 0;
    for (int r = 0; r < writer.rows_shown && rows < 2; ++r) {
        const bool cursor_here = (cursor >= 0 && cursor / screen_columns == r) ||
                                 (writer.model_cursor >= 0 && writer.model_cursor / screen_columns == r);
        rows += (cursor_here && cursor != writer.model_cursor) || !model_row_same(writer, screen, r + 1);
    }
    return rows >= 2;
}

// The cells to send, in screen order: all in a repaint, else those that do
// not show as they should.
std::vector<int> changed_cells(const TerminalWriter& writer, const Screen& screen, bool repaint, int cursor) {
    const int cells = writer.rows_shown * screen_columns;
    const bool model_known = !repaint && writer.model_valid;
    std::vector<int> changed;
    for (int i = 0; i < cells; ++i) {
        // A row, else four cells, at a time where the model is as it was,
        // away from the drawn cursor's old and new cells.
        const int row = i / screen_columns;
        const auto on_row = [&](int at) { return at >= 0 && at / screen_columns == row; };
        if (model_known && i % screen_columns == 0 && !on_row(cursor) && !on_row(writer.model_cursor) &&
            model_row_same(writer, screen, row + 1)) {
            i += screen_columns - 1;
            continue;
        }
        if (model_known && i % 4 == 0 && i + 4 <= cells && (cursor < i || cursor >= i + 4) &&
            (writer.model_cursor < i || writer.model_cursor >= i + 4) &&
            std::memcmp(&screen.cells[static_cast<std::size_t>(i)], &writer.model[static_cast<std::size_t>(i)],
                        4 * sizeof(Cell)) == 0) {
            i += 3;
            continue;
        }
        if (repaint || !cell_shows_as(writer, writer.shown[static_cast<std::size_t>(i)],
                                      drawn_cell(writer, screen, i / screen_columns + 1, column_of(i))))
            changed.push_back(i);
    }
    return changed;
}

// Sends a row's changed cells, right to left if `backwards`; going left to
// right, a run of blanks is erased where that is shorter.
void send_row(TerminalWriter& writer, const Screen& screen, const std::vector<int>& changed, const RowRun& run,
              bool backwards, bool repaint, bool at_right_edge, std::string& out) {
    for (std::size_t k = 0; k < run.end - run.first; ++k) {
        const int i = changed[backwards ? run.end - 1 - k : run.first + k];
        const int c = column_of(i);
        const DrawnCell cell = drawn_cell(writer, screen, run.row, c);
        // Cells sent again on the way, or erased, may already show.
        if (!repaint && cell_shows_as(writer, writer.shown[static_cast<std::size_t>(i)], cell)) continue;
        if (!repaint && !backwards && erase_run(writer, screen, run.row, c, at_right_edge, out)) continue;
        move_cursor_to(writer, screen, run.row, c, out);
        out += sgr_change(writer.colors, writer.attribute, cell.look);
        writer.attribute = cell.look;
        out += glyph_bytes(writer, cell.code);
        writer.shown[static_cast<std::size_t>(i)] = cell;
        writer.cursor = after_writing(run.row, c, at_right_edge);
    }
}

// The terminal's own cursor waits on the cell where the console's cursor
// is, hidden while the console's is drawn there (shown where it is the
// console's cursor itself).
void place_cursor(TerminalWriter& writer, const Screen& screen, std::string& out) {
    if (cursor_shown(writer, screen)) move_cursor_to(writer, screen, screen.row, screen.column, out);
    const bool show = own_cursor_shown(writer, screen);
    if (writer.cursor_visible != show) out += show ? "\x1b[?25h" : "\x1b[?25l";
    writer.cursor_visible = show;
}

std::string encode_update(TerminalWriter& writer, const Screen& screen) {
    std::string out;
    const bool repaint = !writer.shown_valid && start_repaint(writer, out);
    const int cursor = drawn_cursor(writer, screen);
    if (!repaint && writer.erase_in_background && writer.colors != ColorMode::none &&
        rows_may_have_moved(writer, screen, cursor))
        scroll_if_shorter(writer, screen, out);
    // In a wider window the cursor goes on to the column after the console's
    // last; only at the window's edge does it stay on the cell written.
    const bool at_right_edge = writer.left + screen_columns >= writer.window_columns;
    if (!repaint && writer.shift_cells && at_right_edge) shift_rows_if_shorter(writer, screen, out);
    const std::vector<int> changed = changed_cells(writer, screen, repaint, cursor);
    const std::vector<RowRun> runs = row_runs(changed);
    const std::vector<bool> reversed = row_directions(writer, screen, changed, runs, at_right_edge);
    for (const RowRun& run : runs)
        send_row(writer, screen, changed, run, reversed[static_cast<std::size_t>(run.row)], repaint, at_right_edge,
                 out);
    writer.model = screen.cells;
    writer.model_cursor = cursor;
    writer.model_valid = true;
    place_cursor(writer, screen, out);
    return out;
}

}  // namespace

std::string start_sequence() { return "\x1b[?7l\x1b[?25l"; }

std::string restore_sequence(const TerminalWriter& writer, const Screen& screen) {
    std::string out;
    // The console's cursor, where the writer drew it, goes: the terminal's
    // own shows from now on.
    if (writer.shown_valid && screen.row <= writer.rows_shown) {
        const DrawnCell drawn = writer.shown[index_of(screen.row, screen.column)];
        if ((drawn.look & cursor_look) != 0) {
            out += cursor_to(writer, screen.row, screen.column) +
                   select_graphic_rendition(writer.colors, drawn.look & 0xFF) +
                   std::string(glyph_bytes(writer, drawn.code));
        }
    }
    // Every cell stays as it is: the shell's prompt starts on the row below.
    return out + "\x1b[0m" + cursor_to(writer, screen.row, screen.column) + "\x1b[?25h\x1b[?7h\r\n";
}

}  // namespace dodoveze
