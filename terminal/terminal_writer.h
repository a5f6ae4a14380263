#pragma once
// Turns the screen model into the bytes that bring a terminal up to date:
// only changed cells, cursor moves only where needed, attribute changes only.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/screen_model.h"

namespace dodoveze {

// none: NO_COLOR is set; bright foregrounds show as bold, and a background
// that is not black as reverse video, so the screens stay legible.
// cube256: the nearest entries of the 256-colour cube and grey ramp, which no
// colour theme changes (a theme may draw ANSI black grey); cube88 the same
// in the 88-colour table; truecolor: the adapter's palette exactly.
enum class ColorMode { none, eight, sixteen, cube88, cube256, truecolor };
// What the terminal's glyphs are sent as: UTF-8, the console's own code page
// 437 bytes (a terminal of the PC-ANSI family, BBS terminals), or plain ASCII
// stand-ins (a locale without UTF-8).
enum class Charset { utf8, cp437, ascii };

struct CursorPlace {
    int row;
    int column;
};

// How a cell is drawn: its attribute, and whether the console's cursor is
// drawn on it. The console's cursor is a steady underline, in the
// cell's text colour, drawn by the writer itself (the terminal's own cursor
// stays hidden on that cell, for screen readers and input methods), so it
// shows in every terminal whatever colour its own cursor has.
using Look = std::uint16_t;
constexpr Look cursor_look = 0x100;

struct DrawnCell {
    std::uint8_t code = 32;
    Look look = make_attribute(7, 0);
    bool operator==(const DrawnCell&) const = default;
};

// An update sent from a known state, kept to be sent again when the same
// change comes from the same state (the title's border repeats every five
// frames): the state it started from, the screen it brought (as changes to
// that model), and what it sent and left.
struct RememberedUpdate {
    std::array<Cell, screen_rows * screen_columns> model{};
    int model_cursor = -1;
    std::optional<CursorPlace> cursor;
    std::optional<Look> attribute;
    std::vector<std::pair<int, Cell>> changes;
    int row = 1;
    int column = 1;
    bool cursor_visible = false;
    std::string bytes;
    std::vector<std::pair<int, DrawnCell>> shown_changes;
    std::optional<CursorPlace> cursor_after;
    std::optional<Look> attribute_after;
};

struct TerminalWriter {
    ColorMode colors = ColorMode::sixteen;
    // The terminal's window and where the console sits in it: centred in a
    // larger window, whose surround is black; rows_shown is 24 in a window of
    // 24 rows (row 25 is then blank), else 25.
    int window_columns = screen_columns;
    int window_rows = screen_rows;
    int top = 0;  // rows of the window above the console
    int left = 0;  // columns of the window left of it
    int rows_shown = screen_rows;
    Charset charset = Charset::utf8;
    // The terminal's erase fills with the current background: runs of blanks
    // are erased where that is shorter than sending them.
    bool erase_in_background = false;
    // The terminal inserts and deletes cells in a row (ESC [ n @, ESC [ n P):
    // a row moved along by a few cells is moved so, not sent again.
    bool shift_cells = false;
    std::array<DrawnCell, screen_rows * screen_columns> shown{};
    bool shown_valid = false;  // false: the next update repaints everything
    // The model's cells and its drawn cursor (cell index, -1 for none) as of
    // the last update, which showed them all: a cell still the same needs no
    // look (the title's border changes a few cells of each row).
    std::array<Cell, screen_rows * screen_columns> model{};
    int model_cursor = -1;
    bool model_valid = false;
    std::vector<RememberedUpdate> remembered;  // a few, the oldest replaced first
    std::size_t next_remembered = 0;
    std::optional<CursorPlace> cursor;  // where the terminal's cursor is, when known
    std::optional<Look> attribute;  // the terminal's current look, when known
    std::optional<bool> cursor_visible;  // whether the terminal's own cursor shows, when known
    // The console's cursor is the terminal's own, shown at the entry cell,
    // rather than an underline drawn on it: for a terminal that cannot
    // underline in colour (the Linux console shows an underline as a colour).
    bool own_cursor = false;
    bool cut_short = false;  // the last bytes sent may have stopped inside a glyph
};

// colors: what the terminal's description says it has (-1: not known).
ColorMode color_mode_from_environment(const char* term, const char* colorterm, const char* no_color, int colors = -1);
// Whether the terminal is of the PC-ANSI family, which shows every byte as
// its code page 437 glyph: by its type's name (a BBS terminal may have no
// description installed) or its description's line drawing.
bool pc_ansi_terminal(const char* term, bool line_drawing_in_cp437);
// The character set to send: the one `forced` names (cp437, utf-8 or
// ascii; anything else is not looked at), else CP437 for a PC-ANSI
// terminal, which is what the terminal shows whatever the host's locale;
// else the locale's character set (`codeset`): CP437, UTF-8, or anything
// else as ASCII.
Charset charset_from_environment(const char* forced, bool pc_ansi, const char* codeset);
// The bytes that show a code on the terminal.
std::string_view glyph_bytes(const TerminalWriter& writer, unsigned code);
// The graphic rendition that sets a look whatever was set before.
std::string select_graphic_rendition(ColorMode colors, Look look);
// What brings the terminal from look `from` (when known) to `to`: nothing
// when they are the same, else the shortest of the rendition that sets only
// what differs and the whole one.
std::string sgr_change(ColorMode colors, std::optional<Look> from, Look to);
// How the writer draws a cell of the console (row 1 to 25, column 1 to 80).
DrawnCell drawn_cell(const Screen& screen, int row, int column);
// The same for this writer: with the terminal's own cursor, none is drawn.
DrawnCell drawn_cell(const TerminalWriter& writer, const Screen& screen, int row, int column);
// The look an erase to `background` is sent in from the look `current`: its
// text colour and blinking kept, the console's cursor not drawn.
Look erase_look(Look current, int background);
// The background of a cell that shows as a blank (no cursor drawn on it), or -1.
int blank_background(const DrawnCell& cell);
// Whether a cell the terminal shows as `shown` already looks as `wanted`:
// where the writer erases, blanks look the same in any foreground, so only
// their background counts.
bool cell_shows_as(const TerminalWriter& writer, const DrawnCell& shown, const DrawnCell& wanted);
// Whether the terminal already shows the screen as the writer last sent it
// (nothing to send).
bool writer_up_to_date(const TerminalWriter& writer, const Screen& screen);
// The bytes that bring the terminal from what the writer last sent to the
// screen; the writer takes them as shown.
std::string render_update(TerminalWriter& writer, const Screen& screen);
// How many bytes the cheapest move of the terminal's cursor from where the
// writer has it to (row, column) takes, cells sent again on the way included.
std::size_t cursor_move_length(const TerminalWriter& writer, const Screen& screen, int row, int column);
// Places the console in a window of this size (at least 80x24); a change
// repaints everything at the next update.
void writer_fit_window(TerminalWriter& writer, int columns, int rows);
// What the terminal shows is unknown (it was out of our hands), so the next
// update repaints every cell and sets attribute and cursor anew.
void writer_forget(TerminalWriter& writer);
// The same after bytes that did not all reach the terminal: the repaint
// first ends a glyph that may have been cut in two, which some terminals
// would otherwise join to the next one they are sent.
void writer_cut_short(TerminalWriter& writer);
// Auto-wrap off and the terminal's own cursor hidden while the program runs.
std::string start_sequence();
// The console's drawn cursor taken off its cell, attributes reset, the
// terminal's own cursor shown where the model has it, wrap on, and the
// shell's prompt on the row after the cursor, that row blank in the
// terminal's own colours.
std::string restore_sequence(const TerminalWriter& writer, const Screen& screen);

}  // namespace dodoveze
