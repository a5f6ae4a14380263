// The writer's bytes are fed to a real terminal emulator library and the
// resulting cells compared with the model: the effect matters, not the bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <vterm.h>

#include "console/cp437.h"
#include "screens/title.h"
#include "terminal/terminal_writer.h"
#include "terminal/terminfo.h"
#include "tests/harness.h"

using namespace dodoveze;
using dodoveze::testing::HeadlessHost;

namespace {

struct VirtualTerminal {
    VTerm* vt;
    VTermScreen* screen;
    VirtualTerminal(int rows = 25, int columns = 80) {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
    }
    ~VirtualTerminal() { vterm_free(vt); }
    void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermScreenCell cell(int row, int column) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
        return c;
    }
    VTermPos cursor() {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return pos;
    }
};

std::string utf8_of(std::uint32_t code_point) {
    std::string s;
    if (code_point < 0x80) {
        s += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        s += static_cast<char>(0xC0 | (code_point >> 6));
        s += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (code_point >> 12));
        s += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return s;
}

// Checks every cell of the virtual terminal against the model, in 16
// colours, the console where the writer places it in the window.
void expect_same_cells(VirtualTerminal& terminal, const Screen& screen, const TerminalWriter& place = {}) {
    for (int r = 1; r <= place.rows_shown; ++r) {
        for (int c = 1; c <= screen_columns; ++c) {
            const Cell& want = screen.at(r, c);
            VTermScreenCell got = terminal.cell(r + place.top, c + place.left);
            std::string glyph = got.chars[0] == 0 ? " " : utf8_of(got.chars[0]);
            const std::string expected(want.code == 0 ? std::string_view(" ") : glyph_utf8(want.code));
            ASSERT_EQ(glyph, expected) << "glyph at " << r << "," << c;
            // The console's cursor: an underline, on its cell only.
            const bool cursor = (drawn_cell(screen, r, c).look & cursor_look) != 0;
            ASSERT_EQ(got.attrs.underline != 0, cursor) << r << "," << c;
            const int dos_bg = background_of(want.attribute);
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.bg)) << r << "," << c;
            ASSERT_EQ(got.bg.indexed.idx, ((dos_bg & 1) << 2) | (dos_bg & 2) | ((dos_bg & 4) >> 2)) << r << "," << c;
            // A blank erased in its background shows the same in any
            // foreground, blinking or not.
            if (place.erase_in_background && !cursor && expected == " ") continue;
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg)) << r << "," << c;
            const int ansi_fg = got.fg.indexed.idx;
            const int dos_fg = foreground_of(want.attribute);
            // DOS blue (1) is ANSI 4 and DOS red (4) is ANSI 1.
            const int expected_fg = (dos_fg & 8) | ((dos_fg & 1) << 2) | (dos_fg & 2) | ((dos_fg & 4) >> 2);
            ASSERT_EQ(ansi_fg, expected_fg) << "foreground at " << r << "," << c;
            ASSERT_EQ(got.attrs.blink != 0, blinks(want.attribute)) << r << "," << c;
        }
    }
}

void paint_something(Console& console) {
    set_colors(console, 15, 3);
    clear_screen(console);
    set_colors(console, 1, 0);
    move_cursor(console, 3, 5);
    print_text(console, "Blue \xC9\xCD\xBB on black");
    set_colors(console, 20, 6);
    move_cursor(console, 25, 70);
    print_text(console, "0123456789");  // the last cell: must not scroll the terminal
    move_cursor(console, 10, 1);
    set_colors(console, 14, 1);
    print_text(console, Text{'\0', '\x01', '\x7F', '\xFF', '\xE1'});
}

}  // namespace

TEST(TerminalWriter, AFullRepaintShowsEveryCellInItsColours) {
    HeadlessHost host;
    Console console(host);
    paint_something(console);
    TerminalWriter writer;
    VirtualTerminal terminal;
    terminal.feed(start_sequence());
    terminal.feed(render_update(writer, console.screen));
    expect_same_cells(terminal, console.screen);
}

TEST(TerminalWriter, UpdatesSendOnlyWhatChanged) {
    HeadlessHost host;
    Console console(host);
    paint_something(console);
    TerminalWriter writer;
    VirtualTerminal terminal;
    terminal.feed(start_sequence());
    terminal.feed(render_update(writer, console.screen));

    EXPECT_EQ(render_update(writer, console.screen), "");  // nothing changed, nothing sent

    set_colors(console, 12, 0);
    move_cursor(console, 7, 40);
    print_text(console, "x");
    move_cursor(console, 7, 60);
    print_text(console, "y");
    const std::string update = render_update(writer, console.screen);
    EXPECT_LT(update.size(), 40u);
    terminal.feed(update);
    expect_same_cells(terminal, console.screen);
}

// The console's cursor is drawn on its cell by the writer (an underline in
// the cell's text colour), wherever the model shows it and only
// there; the terminal's own cursor stays hidden on that cell, and the end
// takes the drawn one off and shows the terminal's.
TEST(TerminalWriter, TheConsolesCursorIsDrawnOnItsCellWhileTheModelShowsIt) {
    HeadlessHost host;
    Console console(host);
    set_colors(console, 15, 1);
    clear_screen(console);
    TerminalWriter writer;
    VirtualTerminal terminal;
    terminal.feed(start_sequence());
    terminal.feed(render_update(writer, console.screen));
    expect_same_cells(terminal, console.screen);

    console.screen.cursor_visible = true;
    move_cursor(console, 12, 33);
    std::string update = render_update(writer, console.screen);
    EXPECT_EQ(update.find("\x1b[?25h"), std::string::npos) << "the terminal's own cursor stays hidden";
    terminal.feed(update);
    expect_same_cells(terminal, console.screen);
    EXPECT_EQ(terminal.cell(12, 33).fg.indexed.idx, 15) << "in the cell's text colour";
    EXPECT_EQ(terminal.cursor().row, 11);
    EXPECT_EQ(terminal.cursor().col, 32);

    // Typing moves it on: the cell left behind is drawn plain again.
    print_text(console, "AB");
    terminal.feed(render_update(writer, console.screen));
    expect_same_cells(terminal, console.screen);
    EXPECT_EQ(terminal.cursor().col, 34);

    console.screen.cursor_visible = false;
    terminal.feed(render_update(writer, console.screen));
    expect_same_cells(terminal, console.screen);

    // Ended during an entry: the drawn cursor goes, the terminal's shows on
    // the row after the model's cursor.
    console.screen.cursor_visible = true;
    terminal.feed(render_update(writer, console.screen));
    const std::string restore = restore_sequence(writer, console.screen);
    EXPECT_NE(restore.find("\x1b[?25h"), std::string::npos);
    terminal.feed(restore);
    EXPECT_EQ(terminal.cell(12, 35).attrs.underline, 0u);
    EXPECT_EQ(terminal.cell(12, 35).attrs.blink, 0u);
    EXPECT_EQ(terminal.cell(12, 35).bg.indexed.idx, 4) << "the cell as the model has it, blue";
    // The prompt starts on the row below, which keeps the console's cells.
    EXPECT_EQ(terminal.cursor().row, 12);
    EXPECT_EQ(terminal.cursor().col, 0);
    console.screen.cursor_visible = false;  // the run has ended
    expect_same_cells(terminal, console.screen);
    EXPECT_EQ(terminal.cell(13, 1).bg.indexed.idx, 4);
}

TEST(TerminalWriter, WhereUnderlinesTakeNoColourTheTerminalsOwnCursorIsTheConsoles) {
    // The Linux console's description: underline does not mix with colours.
    HeadlessHost host;
    Console console(host);
    set_colors(console, 15, 1);
    clear_screen(console);
    TerminalWriter writer;
    writer.own_cursor = true;
    VirtualTerminal terminal;
    terminal.feed(start_sequence());
    terminal.feed(render_update(writer, console.screen));
    console.screen.cursor_visible = true;
    move_cursor(console, 12, 33);
    const std::string entry = render_update(writer, console.screen);
    EXPECT_NE(entry.find("\x1b[?25h"), std::string::npos) << "shown at the entry";
    EXPECT_EQ(entry.find(";4m"), std::string::npos) << "no underline drawn";
    terminal.feed(entry);
    EXPECT_EQ(terminal.cell(12, 33).attrs.underline, 0u);
    EXPECT_EQ(terminal.cursor().row, 11);
    EXPECT_EQ(terminal.cursor().col, 32);
    print_text(console, "AB");
    const std::string typed = render_update(writer, console.screen);
    EXPECT_EQ(typed.find("\x1b[?25"), std::string::npos) << "still shown: nothing to switch";
    terminal.feed(typed);
    EXPECT_EQ(terminal.cursor().col, 34);
    console.screen.cursor_visible = false;
    EXPECT_NE(render_update(writer, console.screen).find("\x1b[?25l"), std::string::npos) << "hidden off the entry";
}

TEST(TerminalWriter, OnlyADescriptionWhoseUnderlineTakesNoColourGetsTheTerminalsOwnCursor) {
    EXPECT_FALSE(terminal_description("linux").underlines_in_colour);
    for (const char* term : {"xterm", "xterm-256color", "rxvt-unicode", "screen", "vt100"})
        EXPECT_TRUE(terminal_description(term).underlines_in_colour) << term;
}

TEST(TerminalWriter, ColourModes) {
    const std::uint8_t yellow_on_blue = make_attribute(14, 1);
    EXPECT_EQ(select_graphic_rendition(ColorMode::sixteen, yellow_on_blue), "\x1b[0;93;44m");
    EXPECT_EQ(select_graphic_rendition(ColorMode::eight, yellow_on_blue), "\x1b[0;1;33;44m");
    EXPECT_EQ(select_graphic_rendition(ColorMode::truecolor, yellow_on_blue), "\x1b[0;38;2;255;255;85;48;2;0;0;170m");
    EXPECT_EQ(select_graphic_rendition(ColorMode::sixteen, make_attribute(6, 4, true)), "\x1b[0;33;41;5m");
    // Black is the cube's, which no theme draws grey; light grey and dark
    // grey come from the grey ramp, the rest from the cube.
    EXPECT_EQ(select_graphic_rendition(ColorMode::cube256, make_attribute(7, 0)), "\x1b[0;38;5;248;48;5;16m");
    EXPECT_EQ(select_graphic_rendition(ColorMode::cube256, yellow_on_blue), "\x1b[0;38;5;227;48;5;19m");
    EXPECT_EQ(select_graphic_rendition(ColorMode::cube256, make_attribute(8, 6)), "\x1b[0;38;5;240;48;5;130m");
}

TEST(TerminalWriter, TheColoursComeFromEachTerminalsOwnDescription) {
    // Real descriptions, read as the program reads them, with no COLORTERM
    // (lost through sudo, ssh or screen): 256 colours give the cube, whose
    // black is a true black (16), 88 the 88-colour table's.
    const struct {
        const char* term;
        ColorMode mode;
        const char* black;  // the console's 7 on 0
    } cases[] = {
        {"xterm", ColorMode::sixteen, "\x1b[0;37;40m"},
        {"xterm-256color", ColorMode::cube256, "\x1b[0;38;5;248;48;5;16m"},
        {"xterm-kitty", ColorMode::cube256, "\x1b[0;38;5;248;48;5;16m"},
        {"alacritty", ColorMode::cube256, "\x1b[0;38;5;248;48;5;16m"},
        {"foot", ColorMode::cube256, "\x1b[0;38;5;248;48;5;16m"},
        {"rxvt-unicode", ColorMode::cube88, "\x1b[0;38;5;84;48;5;16m"},
        {"rxvt-unicode-256color", ColorMode::cube256, "\x1b[0;38;5;248;48;5;16m"},
        {"screen", ColorMode::sixteen, "\x1b[0;37;40m"},
        {"tmux-256color", ColorMode::cube256, "\x1b[0;38;5;248;48;5;16m"},
        {"linux", ColorMode::eight, "\x1b[0;37;40m"},
        {"vt100", ColorMode::eight, "\x1b[0;37;40m"},
    };
    for (const auto& c : cases) {
        const TerminalDescription description = terminal_description(c.term);
        if (description.ability == TerminalAbility::unknown) {
            ADD_FAILURE() << c.term << " has no description here (tools/install-deps installs ncurses-term)";
            continue;
        }
        const ColorMode mode = color_mode_from_environment(c.term, nullptr, nullptr, description.colors);
        EXPECT_EQ(mode, c.mode) << c.term;
        EXPECT_EQ(select_graphic_rendition(mode, make_attribute(7, 0)), c.black) << c.term;
    }
}

TEST(TerminalWriter, TheColoursComeFromTheEnvironment) {
    struct Case {
        const char* term;
        const char* colorterm;
        const char* no_color;
        ColorMode mode;
    };
    const Case cases[] = {
        {"xterm-256color", "truecolor", nullptr, ColorMode::truecolor},
        {"xterm", "24bit", nullptr, ColorMode::truecolor},
        {"xterm-256color", nullptr, nullptr, ColorMode::cube256},
        {"xterm", nullptr, nullptr, ColorMode::sixteen},
        {nullptr, nullptr, nullptr, ColorMode::sixteen},
        {"linux", nullptr, nullptr, ColorMode::eight},
        {"xterm-256color", "truecolor", "1", ColorMode::none},
        // Set but empty means not set.
        {"xterm-256color", "truecolor", "", ColorMode::truecolor},
        {"xterm", nullptr, "", ColorMode::sixteen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(color_mode_from_environment(c.term, c.colorterm, c.no_color), c.mode)
            << (c.term ? c.term : "-") << " " << (c.colorterm ? c.colorterm : "-") << " "
            << (c.no_color ? c.no_color : "-");
    }
}

TEST(TerminalWriter, RestoreLeavesTheCursorWhereTheModelHasIt) {
    HeadlessHost host;
    Console console(host);
    move_cursor(console, 6, 12);
    VirtualTerminal terminal(30, 80);
    terminal.feed(restore_sequence(TerminalWriter{}, console.screen));
    EXPECT_EQ(terminal.cursor().row, 6);  // the row after row 6, counted from 0
    EXPECT_EQ(terminal.cursor().col, 0);
}

TEST(TerminalWriter, AfterAnUpdateCutOffMidwayTheNextOneLeavesTheScreenExact) {
    HeadlessHost host;
    Console console(host);
    paint_something(console);
    const Screen before = console.screen;
    TerminalWriter writer;
    const std::string first = render_update(writer, before);
    // An update that only partly reaches the terminal, cut at every kind of
    // place (in a cursor move, a colour, a character); the writer took it
    // all as shown.
    set_colors(console, 12, 4);
    move_cursor(console, 12, 30);
    print_text(console, "changed \xDB\xB2 here");
    move_cursor(console, 20, 2);
    print_text(console, "and here");
    const std::string update = render_update(writer, console.screen);
    ASSERT_GT(update.size(), 20u);
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, update.size() / 2, update.size() - 1}) {
        VirtualTerminal terminal;
        terminal.feed(start_sequence());
        terminal.feed(first);
        terminal.feed(update.substr(0, cut));
        TerminalWriter after_cut = writer;
        writer_cut_short(after_cut);
        terminal.feed(render_update(after_cut, console.screen));
        expect_same_cells(terminal, console.screen);
    }
}

TEST(TerminalWriter, TheBordersRepeatingFramesAreSentAgainAsTheyWereAndShowExactly) {
    HeadlessHost host;
    Console console(host);
    draw_title_screen(console);
    TerminalWriter writer;
    VirtualTerminal terminal;
    terminal.feed(start_sequence() + render_update(writer, console.screen));
    const Text marquee = marquee_text();
    std::vector<std::string> sent;
    for (int frame = 0; frame < 15; ++frame) {
        draw_marquee_frame(console, marquee, frame % 5 + 1);
        if (frame == 11) {
            // Something else changes between two frames: the next ones
            // start from another state and are encoded afresh.
            move_cursor(console, 12, 30);
            print_text(console, "x");
        }
        sent.push_back(render_update(writer, console.screen));
        terminal.feed(sent.back());
        SCOPED_TRACE("frame " + std::to_string(frame));
        expect_same_cells(terminal, console.screen);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(sent[10], sent[5]) << "the same change from the same state";
    // Each row's changed cells visited in the cheaper direction: the side
    // columns are crossed against the grain where that saves a move.
    std::size_t cycle = 0;
    for (int frame = 5; frame < 10; ++frame)
        cycle += sent[static_cast<std::size_t>(frame)].size();
    EXPECT_LE(cycle, 5u * 226) << "bytes of five frames";
    // The same cell changed again from the same state, but to another
    // character: x, back, x, back, then y.
    for (const char* typed : {"x", " ", "x", " ", "y"}) {
        move_cursor(console, 20, 40);
        print_text(console, typed);
        terminal.feed(render_update(writer, console.screen));
        SCOPED_TRACE(std::string("typed ") + typed);
        expect_same_cells(terminal, console.screen);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Every cell of the window outside the console: blank on black.
void expect_black_surround(VirtualTerminal& terminal, const TerminalWriter& place) {
    for (int r = 1; r <= place.window_rows; ++r) {
        for (int c = 1; c <= place.window_columns; ++c) {
            if (r > place.top && r <= place.top + place.rows_shown && c > place.left &&
                c <= place.left + screen_columns)
                continue;
            VTermScreenCell got = terminal.cell(r, c);
            ASSERT_TRUE(got.chars[0] == 0 || got.chars[0] == ' ') << "surround at " << r << "," << c;
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.bg) && got.bg.indexed.idx == 0) << "surround at " << r << "," << c;
        }
    }
}

// A window's size, whether the terminal's erase fills with the current
// background (the writer then erases runs of blanks), and whether it inserts
// and deletes cells in a row.
struct WindowCase {
    int columns;
    int rows;
    bool erase;
    bool shift = false;
};

class TerminalWriterInAWindow : public ::testing::TestWithParam<WindowCase> {};

INSTANTIATE_TEST_SUITE_P(Windows, TerminalWriterInAWindow,
                         ::testing::Values(WindowCase{80, 25, false}, WindowCase{81, 25, false},
                                           WindowCase{120, 40, false}, WindowCase{80, 24, false},
                                           WindowCase{80, 25, true}, WindowCase{81, 25, true},
                                           WindowCase{120, 40, true}, WindowCase{80, 24, true},
                                           WindowCase{80, 25, false, true}, WindowCase{80, 25, true, true},
                                           WindowCase{80, 24, true, true}, WindowCase{120, 40, true, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) +
                                    (info.param.erase ? "Erasing" : "") + (info.param.shift ? "Shifting" : "");
                         });

TEST_P(TerminalWriterInAWindow, RandomChangesShowExactlyWhicheverWayTheCursorGoes) {
    const auto [columns, rows, erase, shift] = GetParam();
    // Scattered cells, runs, whole rows, edges and the last column, in a few
    // attributes, so that every kind of move and every resend is taken; in a
    // window of 24 rows, row 25 stays blank.
    const int rows_changed = rows < screen_rows ? screen_rows - 1 : screen_rows;
    std::mt19937 random(20261223);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::uint8_t attributes[] = {make_attribute(7, 0), make_attribute(15, 0), make_attribute(1, 7),
                                       make_attribute(14, 3, true)};
    const std::uint8_t codes[] = {' ', '$', 'a', 'Z', 0xCD, 0xBA, 0xC9, 0xB0, 0xFF, 0x01};
    Screen screen;
    TerminalWriter writer;
    writer.erase_in_background = erase;
    writer.shift_cells = shift;
    writer_fit_window(writer, columns, rows);
    VirtualTerminal terminal(rows, columns);
    terminal.feed(start_sequence());
    std::string sent;
    for (int frame = 0; frame < 400; ++frame) {
        const int changes = pick(6);
        for (int i = 0; i < changes; ++i) {
            const int row = 1 + pick(rows_changed);
            const int first = 1 + pick(screen_columns);
            const int length = pick(4) == 0 ? screen_columns : 1 + pick(6);
            const std::uint8_t attribute = attributes[pick(pick(3) == 0 ? 4 : 1)];
            const bool blanks = pick(3) == 0;  // a stretch cleared, as a page change does
            for (int c = first; c <= std::min(screen_columns, first + length - 1); ++c) {
                screen.at(row, c) = Cell{blanks ? std::uint8_t{' '} : codes[pick(10)], attribute};
            }
        }
        if (pick(8) == 0) {
            // A row moves along by a few cells, as the title's border does
            // on its top and bottom rows.
            const int row = 1 + pick(rows_changed);
            const int by = (1 + pick(3)) * (pick(2) == 0 ? 1 : -1);
            std::array<Cell, screen_columns> moved{};
            for (int c = 1; c <= screen_columns; ++c) {
                const int from = c - by;
                moved[static_cast<std::size_t>(c - 1)] = from >= 1 && from <= screen_columns
                                                             ? screen.at(row, from)
                                                             : Cell{codes[pick(2)], attributes[pick(4)]};
            }
            for (int c = 1; c <= screen_columns; ++c)
                screen.at(row, c) = moved[static_cast<std::size_t>(c - 1)];
        }
        if (pick(12) == 0) {
            // The screen moves up, as the console's does when printing past
            // its last row; or is cleared from a row down.
            const int shift = 1 + pick(3);
            const std::uint8_t attribute = attributes[pick(2)];
            const bool clear = pick(3) == 0;
            const int from = clear ? 1 + pick(rows_changed) : 1;
            for (int r = from; r <= rows_changed; ++r) {
                for (int c = 1; c <= screen_columns; ++c)
                    screen.at(r, c) =
                        !clear && r + shift <= rows_changed ? screen.at(r + shift, c) : Cell{' ', attribute};
            }
        }
        screen.cursor_visible = pick(3) != 0;
        screen.row = 1 + pick(rows_changed);
        screen.column = 1 + pick(screen_columns);
        const std::string update = render_update(writer, screen);
        sent += update;
        terminal.feed(update);
        SCOPED_TRACE("frame " + std::to_string(frame));
        expect_same_cells(terminal, screen, writer);
        if (::testing::Test::HasFatalFailure()) return;
        expect_black_surround(terminal, writer);
        if (::testing::Test::HasFatalFailure()) return;
        if (screen.cursor_visible) {
            EXPECT_EQ(terminal.cursor().row, screen.row - 1 + writer.top);
            EXPECT_EQ(terminal.cursor().col, screen.column - 1 + writer.left);
        }
    }
    if (erase) {
        EXPECT_TRUE(std::regex_search(sent, std::regex("\x1b\\[K"))) << "a row's end erased";
        EXPECT_TRUE(std::regex_search(sent, std::regex("\x1b\\[[0-9]+X"))) << "cells erased";
        EXPECT_TRUE(std::regex_search(sent, std::regex("\x1b\\[J"))) << "the window's end erased";
        EXPECT_TRUE(std::regex_search(sent, std::regex("\x1b\\[[0-9]+;[0-9]+r"))) << "a scroll";
    }
    // Rows moved along by inserting and deleting cells, only where the
    // console's right edge is the window's.
    const bool shifted =
        std::regex_search(sent, std::regex("\x1b\\[[0-9]*@")) && std::regex_search(sent, std::regex("\x1b\\[[0-9]*P"));
    EXPECT_EQ(shifted, shift && writer.left + screen_columns == columns);
    if (writer.left > 0) return;  // the ways below are those of a console at the window's left
    // Every way of moving was taken somewhere.
    for (const char* way : {"\x1bM", "\b", "\n", "\r", "\x1b\\[[0-9]*A", "\x1b\\[[0-9]*B", "\x1b\\[[0-9]*C",
                            "\x1b\\[[0-9]*D", "\x1b\\[[0-9]+G", "\x1b\\[[0-9]+;[0-9]+H"}) {
        EXPECT_TRUE(std::regex_search(sent, std::regex(way))) << ::testing::PrintToString(std::string(way));
    }
}

TEST(TerminalWriter, AKeptUpdateIsSentAgainOnlyFromTheAttributeItWasSentFrom) {
    // A cell and a run of blanks beside it that flip among a few looks, the
    // border's way: the same change comes again and again (with a stretch of
    // the row above, sent first, that makes each change wide enough to keep). A run of blanks
    // erased in its colour leaves the cursor at its start, so the writer can
    // reach the same screen and cursor with another attribute in effect
    // than when it sent a kept update from there.
    const std::uint8_t attributes[] = {make_attribute(7, 0), make_attribute(15, 1), make_attribute(14, 4)};
    std::mt19937 random(20261226);
    Screen screen;
    screen.cursor_visible = false;
    TerminalWriter writer;
    writer.erase_in_background = true;
    VirtualTerminal terminal;
    terminal.feed(start_sequence() + render_update(writer, screen));
    for (int frame = 0; frame < 1000; ++frame) {
        const std::uint8_t attribute = attributes[random() % 3];
        auto fill = [&](int from, int to, std::uint8_t code) {
            for (int c = from; c <= to; ++c)
                screen.at(5, c) = Cell{code, attribute};
        };
        switch (random() % 3) {
            case 0: fill(10, 10, 'a'); break;
            case 1: fill(11, 14, ' '); break;
            default: fill(11, 11, 'b'); break;
        }
        for (int c = 40; c <= 56; ++c)
            screen.at(4, c) = Cell{frame % 2 == 0 ? std::uint8_t{'x'} : std::uint8_t{'y'}, make_attribute(7, 0)};
        terminal.feed(render_update(writer, screen));
        SCOPED_TRACE("frame " + std::to_string(frame));
        expect_same_cells(terminal, screen, writer);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(TerminalWriter, APcAnsiTerminalGetsTheConsolesOwnBytes) {
    // Which terminals are of the PC-ANSI family: by their descriptions'
    // line drawing, or by name where none may be installed.
    for (const char* term : {"ansi", "pcansi", "pcansi-25", "ansi.sys"}) {
        const TerminalDescription description = terminal_description(term);
        if (description.ability == TerminalAbility::unknown) {
            ADD_FAILURE() << term << " has no description here (tools/install-deps installs ncurses-term)";
            continue;
        }
        EXPECT_TRUE(description.line_drawing_in_cp437) << term;
    }
    for (const char* term : {"xterm", "xterm-256color", "linux", "screen", "vt100"})
        EXPECT_FALSE(terminal_description(term).line_drawing_in_cp437) << term;
    EXPECT_TRUE(pc_ansi_terminal("syncterm", false));
    EXPECT_TRUE(pc_ansi_terminal("ansi-bbs", false));
    EXPECT_FALSE(pc_ansi_terminal("xterm", false));
    EXPECT_FALSE(pc_ansi_terminal(nullptr, false));
    // The character set: a forced one, else the terminal's, else the locale's.
    struct Case {
        const char* forced;
        bool pc_ansi;
        const char* codeset;
        Charset charset;
    };
    const Case cases[] = {
        {nullptr, true, "UTF-8", Charset::cp437},  // the terminal, not the host, shows the glyphs
        {nullptr, true, "ANSI_X3.4-1968", Charset::cp437},
        {nullptr, false, "UTF-8", Charset::utf8},
        {nullptr, false, "ANSI_X3.4-1968", Charset::ascii},
        {nullptr, false, "IBM437", Charset::cp437},
        {nullptr, false, "ISO-8859-1", Charset::ascii},
        {"utf-8", true, "ANSI_X3.4-1968", Charset::utf8},
        {"UTF8", true, "ANSI_X3.4-1968", Charset::utf8},
        {"ascii", true, "UTF-8", Charset::ascii},
        {"CP437", false, "UTF-8", Charset::cp437},
        {"klingon", true, "UTF-8", Charset::cp437},  // not a set: not looked at
        {"", false, "UTF-8", Charset::utf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charset_from_environment(c.forced, c.pc_ansi, c.codeset), c.charset)
            << (c.forced ? c.forced : "-") << " " << c.pc_ansi << " " << c.codeset;
    }
    // A box's corner, a line, a shade, an accented letter: one byte each, the
    // console's own; a control code as its stand-in, never sent as itself.
    Screen screen;
    screen.cursor_visible = false;
    const std::uint8_t codes[] = {0xC9, 0xCD, 0xBB, 0xB0, 0x84, 'A', 0x01, 0x1B};
    for (std::size_t i = 0; i < std::size(codes); ++i)
        screen.at(3, 5 + static_cast<int>(i)) = Cell{codes[i], make_attribute(14, 1)};
    TerminalWriter writer;
    writer.charset = Charset::cp437;
    const std::string bytes = render_update(writer, screen);
    EXPECT_NE(bytes.find("\xC9\xCD\xBB\xB0\x84"
                         "Ao"),
              std::string::npos);
    EXPECT_EQ(bytes.find('\x01'), std::string::npos);
    EXPECT_EQ(bytes.find("\xE2"), std::string::npos) << "no UTF-8";
}

TEST(TerminalWriter, ADescriptionCutShortIsNoDescription) {
    // An entry file cut off inside its strings says nothing of the terminal
    // (taken to speak ANSI, as a type with no description is), rather than
    // that it cannot place the cursor.
    std::string bytes;
    for (const char* place : {"/lib/terminfo/x/xterm", "/usr/share/terminfo/x/xterm"}) {
        std::ifstream whole(place, std::ios::binary);
        if (whole) bytes.assign(std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>());
        if (!bytes.empty()) break;
    }
    ASSERT_GT(bytes.size(), 1000u) << "no xterm description here (tools/install-deps installs ncurses-term)";
    dodoveze::testing::TempDirectory directory;
    ::mkdir((directory.path + "/c").c_str(), 0755);
    std::ofstream(directory.path + "/c/cut", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(directory.path + "/c/complete", std::ios::binary) << bytes;
    const char* before = std::getenv("TERMINFO");
    const std::string kept = before ? before : "";
    ::setenv("TERMINFO", directory.path.c_str(), 1);
    EXPECT_EQ(terminal_description("cut").ability, TerminalAbility::unknown);
    EXPECT_EQ(terminal_description("complete").ability, TerminalAbility::ansi);
    if (before) {
        ::setenv("TERMINFO", kept.c_str(), 1);
    } else {
        ::unsetenv("TERMINFO");
    }
}
