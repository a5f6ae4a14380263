// Hot paths: printing, a marquee frame through the model and the writer, a
// full repaint, and rendering the closing tune's sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <numeric>
#include <tuple>
#include <vector>

#ifdef DODOVEZE_BENCH_NCURSES
#include <curses.h>
#endif

#include "console/console.h"
#include "console/cp437.h"
#include "terminal/terminal_writer.h"
#include "sound/tone_renderer.h"
#include "screens/completion.h"
#include "screens/page_header.h"
#include "screens/title.h"
#include "tests/headless_host.h"
#include "tests/worked_example.h"
#include "tune/player.h"

using namespace dodoveze;
using namespace std::string_literals;
using dodoveze::testing::HeadlessHost;

namespace {

// DOS colour numbers put blue in bit 0 and red in bit 2; ANSI the other way round.
[[maybe_unused]] short ansi_of(int dos) { return static_cast<short>(((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2)); }

// The closing tune's schedule, as a run makes it.
std::vector<ScheduledTone> tune_schedule() { return closing_tune_schedule(0); }

void render_closing_tune(benchmark::State& state) {
    const std::vector<ScheduledTone> schedule = tune_schedule();
    const int rate = 48000;
    const std::int64_t samples = sample_of_unit(rate, schedule.back().end_unit());
    std::vector<float> buffer(512);
    for (auto _ : state) {
        ToneRenderer renderer;
        renderer.sample_rate = rate;
        for (const auto& tone : schedule)
            renderer_add(renderer, tone);
        for (std::int64_t at = 0; at < samples; at += 512)
            render_tones(renderer, at, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    const double audio_seconds = static_cast<double>(samples) / rate;
    state.counters["times_real_time"] =
        benchmark::Counter(audio_seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(render_closing_tune)->Unit(benchmark::kMillisecond);

void print_text_and_zone_tab(benchmark::State& state) {
    HeadlessHost host;
    Console console(host);
    const Text text = "What is your BBS's FIDO-NODE number?";
    for (auto _ : state) {
        move_cursor(console, 12, 3);
        print_text(console, text);
        print_zone_tab(console);
        end_line(console);
    }
}
BENCHMARK(print_text_and_zone_tab);

// The fewest bytes that bring a terminal from what `before` has shown to
// `screen`, by dynamic programming over the changed cells in screen order.
// At each changed cell the cursor takes the cheapest move of the writer's
// cost model and the cell is sent, or the cells between are sent again in
// their own attributes; where the writer erases, a changed blank may also
// start an erase of any stretch of the blanks of its background that follow
// (ESC [ n X, the cursor staying), or of the rest of the row (ESC [ K). The
// state is the attribute current and where the cursor is.
std::size_t floor_after(TerminalWriter probe, const Screen& screen) {
    auto glyph = [&](const DrawnCell& cell) { return glyph_bytes(probe, cell.code).size(); };
    // The rendition from one look (-1: not known) to another.
    auto sgr = [&](int from, int look) {
        const std::optional<Look> was = from < 0 ? std::nullopt : std::optional<Look>(static_cast<Look>(from));
        return sgr_change(probe.colors, was, static_cast<Look>(look)).size();
    };
    const bool erasing = probe.erase_in_background && probe.colors != ColorMode::none;
    // Rows from which down every cell is a blank of one background: -1 where not.
    std::array<int, screen_rows + 2> blank_below{};
    blank_below[screen_rows + 1] = -2;  // any background
    for (int r = screen_rows; r >= 1; --r) {
        int background = blank_background(drawn_cell(screen, r, 1));
        for (int c = 2; c <= screen_columns && background >= 0; ++c)
            if (blank_background(drawn_cell(screen, r, c)) != background) background = -1;
        const int below = blank_below[static_cast<std::size_t>(r + 1)];
        blank_below[static_cast<std::size_t>(r)] =
            background >= 0 && (below == -2 || below == background) ? background : -1;
    }
    struct Place {
        int row, column;
    };
    std::vector<Place> changed;
    for (int r = 1; r <= screen_rows; ++r) {
        for (int c = 1; c <= screen_columns; ++c) {
            if (probe.shown_valid &&
                cell_shows_as(probe, probe.shown[static_cast<std::size_t>((r - 1) * screen_columns + c - 1)],
                              drawn_cell(screen, r, c)))
                continue;
            changed.push_back({r, c});
        }
    }
    // A state: attribute (-1 unknown), cursor row (0 unknown) and column.
    using State = std::tuple<int, int, int>;
    std::vector<std::map<State, std::size_t>> states(changed.size() + 1);
    auto relax = [](std::map<State, std::size_t>& at, State state, std::size_t cost) {
        auto [where, fresh] = at.emplace(state, cost);
        if (!fresh && cost < where->second) where->second = cost;
    };
    auto move_cost = [&](int attribute, int row, int column, int r, int c) -> std::size_t {
        if (row == r && column == c) return 0;
        probe.cursor = row == 0 ? std::nullopt : std::optional<CursorPlace>(CursorPlace{row, column});
        probe.attribute = attribute < 0 ? std::nullopt : std::optional<Look>(static_cast<Look>(attribute));
        return cursor_move_length(probe, screen, r, c);
    };
    states[0][{probe.attribute ? *probe.attribute : -1, probe.cursor ? probe.cursor->row : 0,
               probe.cursor ? probe.cursor->column : 0}] = 0;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const auto [r, c] = changed[i];
        const DrawnCell cell = drawn_cell(screen, r, c);
        const int background = erasing ? blank_background(cell) : -1;
        int run_end = c;
        while (background >= 0 && run_end < screen_columns &&
               blank_background(drawn_cell(screen, r, run_end + 1)) == background)
            ++run_end;
        for (const auto& [state, cost] : states[i]) {
            const auto [attribute, row, column] = state;
            const std::size_t move = move_cost(attribute, row, column, r, c);
            relax(states[i + 1], {cell.look, r, std::min(c + 1, screen_columns)},
                  cost + move + sgr(attribute, cell.look) + glyph(cell));
            if (row == r && column > 0 && column < c) {
                std::size_t bytes = 0;
                int current = attribute;
                for (int k = column; k <= c; ++k) {
                    const DrawnCell between = drawn_cell(screen, r, k);
                    if (between.look != current) {
                        bytes += sgr(current, between.look);
                        current = between.look;
                    }
                    bytes += glyph(between);
                }
                relax(states[i + 1], {current, r, std::min(c + 1, screen_columns)}, cost + bytes);
            }
            if (background < 0) continue;
            const bool keeps = attribute >= 0 && (attribute & cursor_look) == 0 &&
                               background_of(static_cast<std::uint8_t>(attribute & 0xFF)) == background;
            const int look = keeps            ? attribute
                             : attribute >= 0 ? erase_look(static_cast<Look>(attribute), background)
                                              : cell.look;
            const std::size_t setup = cost + move + (keeps ? 0 : sgr(attribute, look));
            std::size_t next = i + 1;
            for (int end = c; end <= run_end; ++end) {
                while (next < changed.size() && changed[next].row == r && changed[next].column <= end)
                    ++next;
                const std::string count = std::to_string(end - c + 1);
                relax(states[next], {look, r, c}, setup + 3 + count.size());
                if (end == screen_columns) relax(states[next], {look, r, c}, setup + 3);
            }
            const int below = blank_below[static_cast<std::size_t>(r + 1)];
            if (run_end == screen_columns && (below == -2 || below == background))
                relax(states.back(), {look, r, c}, setup + 3);  // ESC [ J
        }
    }
    std::size_t best = SIZE_MAX;
    for (const auto& [state, cost] : states.back()) {
        const auto [attribute, row, column] = state;
        std::size_t total = cost;
        if (screen.cursor_visible) total += move_cost(attribute, row, column, screen.row, screen.column);
        best = std::min(best, total);
    }
    if (probe.cursor_visible != false) best += 6;  // the terminal's own cursor hidden
    return best;
}

// The fewest bytes with each row's changed cells visited left to right or
// right to left (no erases, no cells sent again), by dynamic programming over
// the rows on the cursor's place and the attribute after each.
std::size_t floor_by_row_directions(const TerminalWriter& before, const Screen& screen) {
    TerminalWriter probe = before;
    using State = std::tuple<int, int, int>;  // attribute (-1 unknown), cursor row (0 unknown), column
    std::map<State, std::size_t> states{
        {{before.attribute ? *before.attribute : -1, before.cursor ? before.cursor->row : 0,
          before.cursor ? before.cursor->column : 0},
         0}};
    auto move_cost = [&](int attribute, int row, int column, int r, int c) -> std::size_t {
        if (row == r && column == c) return 0;
        probe.cursor = row == 0 ? std::nullopt : std::optional<CursorPlace>(CursorPlace{row, column});
        probe.attribute = attribute < 0 ? std::nullopt : std::optional<Look>(static_cast<Look>(attribute));
        return cursor_move_length(probe, screen, r, c);
    };
    for (int r = 1; r <= screen_rows; ++r) {
        std::vector<int> columns;
        for (int c = 1; c <= screen_columns; ++c) {
            if (!before.shown_valid ||
                !cell_shows_as(before, before.shown[static_cast<std::size_t>((r - 1) * screen_columns + c - 1)],
                               drawn_cell(screen, r, c)))
                columns.push_back(c);
        }
        if (columns.empty()) continue;
        std::map<State, std::size_t> next;
        for (const auto& [state, cost] : states) {
            for (const bool backwards : {false, true}) {
                auto [attribute, row, column] = state;
                std::size_t bytes = cost;
                for (std::size_t k = 0; k < columns.size(); ++k) {
                    const int c = columns[backwards ? columns.size() - 1 - k : k];
                    const DrawnCell cell = drawn_cell(screen, r, c);
                    bytes += move_cost(attribute, row, column, r, c);
                    if (attribute != cell.look) {
                        const std::optional<Look> was =
                            attribute < 0 ? std::nullopt : std::optional<Look>(static_cast<Look>(attribute));
                        bytes += sgr_change(before.colors, was, cell.look).size();
                        attribute = cell.look;
                    }
                    bytes += glyph_bytes(before, cell.code).size();
                    row = r;
                    column = std::min(c + 1, screen_columns);
                }
                auto [at, fresh] = next.emplace(State{attribute, row, column}, bytes);
                if (!fresh && bytes < at->second) at->second = bytes;
            }
        }
        states = std::move(next);
    }
    std::size_t best = SIZE_MAX;
    for (const auto& [state, cost] : states) {
        const auto [attribute, row, column] = state;
        best = std::min(
            best, cost + (screen.cursor_visible ? move_cost(attribute, row, column, screen.row, screen.column) : 0));
    }
    if (before.cursor_visible != false) best += 6;  // the terminal's own cursor hidden
    return best;
}

// The floor from what `before` has shown, a repaint starting from a window
// erased in black where the writer erases, and any scroll of whole rows
// tried first: the lesser of the two searches above.
std::size_t floor_bytes(const TerminalWriter& before, const Screen& screen) {
    TerminalWriter probe = before;
    const bool erasing = before.erase_in_background && before.colors != ColorMode::none;
    const Look black = make_attribute(7, 0);
    const std::size_t black_sgr = select_graphic_rendition(before.colors, black).size();
    std::size_t prefix = 0;
    if (!before.shown_valid && erasing) {
        prefix = black_sgr + 4;
        probe.shown.fill(DrawnCell{32, black});
        probe.shown_valid = true;
        probe.attribute = black;
        probe.cursor.reset();
    }
    std::size_t best = std::min(floor_after(probe, screen), floor_by_row_directions(probe, screen));
    if (!erasing || !probe.shown_valid) return prefix + best;
    for (int shift = 1; shift < screen_rows; ++shift) {
        TerminalWriter scrolled = probe;
        std::copy(probe.shown.begin() + shift * screen_columns, probe.shown.end(), scrolled.shown.begin());
        std::fill(scrolled.shown.end() - shift * screen_columns, scrolled.shown.end(), DrawnCell{32, black});
        scrolled.attribute = black;
        scrolled.cursor = CursorPlace{1, 1};
        const std::size_t scroll = sgr_change(probe.colors, probe.attribute, black).size() +
                                   ("\x1b[1;25r\x1b[25H\x1b[r"s).size() + static_cast<std::size_t>(shift);
        best = std::min(best, scroll + floor_after(scrolled, screen));
    }
    return prefix + best;
}

// Every screen a whole run of the worked example shows, each one as the
// program brings the terminal up to date with it (repeats left out).
std::vector<Screen> worked_example_screens() {
    dodoveze::testing::Headless run;
    std::vector<Screen> screens;
    run.host.shown = [&](const Screen& screen) {
        if (screens.empty() || screens.back().cells != screen.cells || screens.back().row != screen.row ||
            screens.back().column != screen.column || screens.back().cursor_visible != screen.cursor_visible)
            screens.push_back(screen);
    };
    dodoveze::testing::start_form(run);
    dodoveze::testing::type_worked_example(run);
    run.key(" ");
    run.start();
    return screens;
}

#ifdef DODOVEZE_BENCH_NCURSES
// What ncurses sends to bring an xterm-256color terminal through the same
// screens, one refresh each: the bytes of each.
std::vector<std::size_t> ncurses_bytes(const std::vector<Screen>& screens) {
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* terminal = newterm("xterm-256color", out, in);
    set_term(terminal);
    start_color();
    std::map<int, short> pairs;
    auto pair_of = [&](int foreground, int background) {
        const int key = foreground * 8 + background;
        auto [at, fresh] = pairs.emplace(key, static_cast<short>(pairs.size() + 1));
        if (fresh)
            init_pair(at->second, static_cast<short>((foreground & 8) | ansi_of(foreground & 7)),
                      static_cast<short>(ansi_of(background)));
        return at->second;
    };
    std::vector<std::size_t> bytes;
    long sent = 0;
    for (const Screen& screen : screens) {
        for (int r = 1; r <= screen_rows; ++r) {
            for (int c = 1; c <= screen_columns; ++c) {
                const Cell& cell = screen.at(r, c);
                const std::string_view utf8 = glyph_utf8(cell.code == 0 ? 32 : cell.code);
                wchar_t wide[2] = {0, 0};
                std::mbstate_t state{};
                std::mbrtowc(&wide[0], utf8.data(), utf8.size(), &state);
                cchar_t character;
                const short pair = pair_of(foreground_of(cell.attribute), background_of(cell.attribute));
                setcchar(&character, wide, blinks(cell.attribute) ? A_BLINK : A_NORMAL, pair, nullptr);
                mvadd_wch(r - 1, c - 1, &character);
            }
        }
        curs_set(screen.cursor_visible ? 1 : 0);
        move(screen.row - 1, screen.column - 1);
        refresh();
        std::fflush(out);
        const long now = std::ftell(out);
        bytes.push_back(static_cast<std::size_t>(now - sent));
        sent = now;
    }
    endwin();
    delscreen(terminal);
    std::fclose(out);
    std::fclose(in);
    return bytes;
}
#endif

// Sends each change through the writer and reports bytes, floor and ratio.
struct UpdateMeasure {
    std::size_t bytes = 0;
    std::size_t floor = 0;
    void add(TerminalWriter& writer, const Screen& screen) {
        floor += floor_bytes(writer, screen);
        bytes += render_update(writer, screen).size();
    }
    void report(benchmark::State& state, double updates) const {
        state.counters["bytes"] = static_cast<double>(bytes) / updates;
        state.counters["floor"] = static_cast<double>(floor) / updates;
        state.counters["ratio_to_floor"] = static_cast<double>(bytes) / static_cast<double>(floor);
    }
};

// The title screen, drawn and sent once: where the border's frames start.
struct ShownTitle {
    HeadlessHost host;
    Console console{host};
    TerminalWriter writer;
    ShownTitle() {
        draw_title_screen(console);
        render_update(writer, console.screen);
    }
};

void marquee_frame_through_the_writer(benchmark::State& state) {
    ShownTitle title;
    Console& console = title.console;
    TerminalWriter& writer = title.writer;
    const Text marquee = marquee_text();
    int frame = 1;
    std::size_t bytes = 0;
    for (auto _ : state) {
        draw_marquee_frame(console, marquee, frame);
        bytes += render_update(writer, console.screen).size();
        frame = frame % 5 + 1;
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(marquee_frame_through_the_writer);

// The writer alone on the border's frames: the five screens drawn once,
// then encoded in turn, each from what the one before left shown.
void border_frame_encoding(benchmark::State& state) {
    ShownTitle title;
    const Text marquee = marquee_text();
    std::vector<Screen> frames;
    for (int frame = 1; frame <= 5; ++frame) {
        draw_marquee_frame(title.console, marquee, frame);
        frames.push_back(title.console.screen);
    }
    std::size_t at = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes += render_update(title.writer, frames[at]).size();
        at = (at + 1) % frames.size();
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(border_frame_encoding);

// Bytes of the writer against the floor: 100 border frames, a page change
// (page 3 to page 4) and the completion screen after page 10.
void updates_against_the_floor(benchmark::State& state) {
    for (auto _ : state) {
        ShownTitle title;
        Console& console = title.console;
        TerminalWriter& writer = title.writer;
        const Text marquee = marquee_text();
        UpdateMeasure border;
        for (int frame = 0; frame < 100; ++frame) {
            draw_marquee_frame(console, marquee, frame % 5 + 1);
            border.add(writer, console.screen);
        }
        border.report(state, 100);
        // The same frames where erase fills with the background and cells
        // are inserted and deleted, as in xterm.
        ShownTitle xterm;
        xterm.writer.erase_in_background = true;
        xterm.writer.shift_cells = true;
        writer_forget(xterm.writer);
        render_update(xterm.writer, xterm.console.screen);
        std::size_t xterm_bytes = 0;
        for (int frame = 0; frame < 100; ++frame) {
            draw_marquee_frame(xterm.console, marquee, frame % 5 + 1);
            xterm_bytes += render_update(xterm.writer, xterm.console.screen).size();
        }
        state.counters["bytes_xterm"] = static_cast<double>(xterm_bytes) / 100;
        UpdateMeasure page;
        draw_page_header(console, 3);
        render_update(writer, console.screen);
        draw_page_header(console, 4);
        page.add(writer, console.screen);
        state.counters["page_bytes"] = static_cast<double>(page.bytes);
        state.counters["page_floor"] = static_cast<double>(page.floor);
        UpdateMeasure completion;
        draw_page_header(console, 10);
        render_update(writer, console.screen);
        try {
            show_completion_screen(console);  // waits for a key the host does not have
        } catch (...) {
        }
        completion.add(writer, console.screen);
        state.counters["completion_bytes"] = static_cast<double>(completion.bytes);
        state.counters["completion_floor"] = static_cast<double>(completion.floor);
    }
}
BENCHMARK(updates_against_the_floor)->Iterations(1);

// Bytes of each page change (page 1 to 2, ..., 9 to 10) and of the
// completion screen after page 10, sent as blanks and erased where the
// terminal's erase fills with the background.
void page_changes_with_and_without_erase(benchmark::State& state) {
    for (auto _ : state) {
        for (const bool erase : {false, true}) {
            HeadlessHost host;
            Console console(host);
            TerminalWriter writer;
            writer.erase_in_background = erase;
            draw_page_header(console, 1);
            const std::size_t repaint = render_update(writer, console.screen).size();
            const std::string suffix = erase ? "_erasing" : "_blanks";
            state.counters["repaint" + suffix] = static_cast<double>(repaint);
            std::size_t total = 0;
            for (int page = 2; page <= 10; ++page) {
                draw_page_header(console, page);
                const std::size_t bytes = render_update(writer, console.screen).size();
                state.counters["page" + std::to_string(page) + suffix] = static_cast<double>(bytes);
                total += bytes;
            }
            try {
                show_completion_screen(console);  // waits for a key the host does not have
            } catch (...) {
            }
            const std::size_t completion = render_update(writer, console.screen).size();
            state.counters["completion" + suffix] = static_cast<double>(completion);
            state.counters["pages_total" + suffix] = static_cast<double>(total);
        }
    }
}
BENCHMARK(page_changes_with_and_without_erase)->Iterations(1);

// The bytes of a whole run of the worked example, screen by screen: the
// writer sending blanks and erasing them, against the floor, in 16 colours
// (as ncurses sends them) and in the 256-colour table; and ncurses for the
// same screens, where it is installed. The large updates (page changes, the
// completion screen, the end) are listed one by one.
void whole_run_against_the_floor_and_ncurses(benchmark::State& state) {
    const std::vector<Screen> screens = worked_example_screens();
    for (auto _ : state) {
        struct Way {
            std::string name;
            ColorMode colors;
            bool erase;
            std::vector<std::size_t> bytes, floor;
        };
        std::vector<Way> ways = {{"sixteen_blanks", ColorMode::sixteen, false, {}, {}},
                                 {"sixteen_erasing", ColorMode::sixteen, true, {}, {}},
                                 {"cube256_erasing", ColorMode::cube256, true, {}, {}}};
        for (Way& way : ways) {
            TerminalWriter writer;
            writer.colors = way.colors;
            writer.erase_in_background = way.erase;
            writer.shift_cells = way.erase;  // xterm, which erases so, inserts and deletes cells too
            for (const Screen& screen : screens) {
                way.floor.push_back(floor_bytes(writer, screen));
                way.bytes.push_back(render_update(writer, screen).size());
            }
            auto sum = [](const std::vector<std::size_t>& v) {
                return static_cast<double>(std::accumulate(v.begin(), v.end(), std::size_t{0}));
            };
            state.counters["run_" + way.name] = sum(way.bytes);
            state.counters["run_" + way.name + "_floor"] = sum(way.floor);
        }
#ifdef DODOVEZE_BENCH_NCURSES
        const std::vector<std::size_t> reference = ncurses_bytes(screens);
        state.counters["run_ncurses"] =
            static_cast<double>(std::accumulate(reference.begin(), reference.end(), std::size_t{0}));
        // Every update, small ones too: how many take more bytes than
        // ncurses for the same two screens, and by how many at most.
        for (const Way& way : ways) {
            int above = 0;
            long most = 0;
            for (std::size_t i = 0; i < screens.size(); ++i) {
                const long excess = static_cast<long>(way.bytes[i]) - static_cast<long>(reference[i]);
                above += excess > 0;
                most = std::max(most, excess);
                if (excess > 0 && std::getenv("DODOVEZE_BENCH_LIST") != nullptr)
                    std::fprintf(stderr, "%s update %zu: %zu against %zu\n", way.name.c_str(), i, way.bytes[i],
                                 reference[i]);
            }
            state.counters["above_ncurses_" + way.name] = above;
            state.counters["most_above_ncurses_" + way.name] = static_cast<double>(most);
        }
#endif
        // The large updates, as sending blanks makes them.
        int large = 0;
        for (std::size_t i = 0; i < screens.size(); ++i) {
            if (ways[0].bytes[i] < 600) continue;
            ++large;
            const std::string label = "large" + std::string(large < 10 ? "0" : "") + std::to_string(large) + "_";
            for (const Way& way : ways) {
                state.counters[label + way.name] = static_cast<double>(way.bytes[i]);
                state.counters[label + way.name + "_floor"] = static_cast<double>(way.floor[i]);
            }
#ifdef DODOVEZE_BENCH_NCURSES
            state.counters[label + "ncurses"] = static_cast<double>(reference[i]);
#endif
        }
        state.counters["screens"] = static_cast<double>(screens.size());
    }
}
BENCHMARK(whole_run_against_the_floor_and_ncurses)->Iterations(1);

void full_repaint(benchmark::State& state) {
    HeadlessHost host;
    Console console(host);
    draw_title_screen(console);
    std::size_t bytes = 0;
    for (auto _ : state) {
        TerminalWriter writer;
        bytes = render_update(writer, console.screen).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(full_repaint);

}  // namespace

// The writer alone on a key's echo: on the first page, a letter typed at
// the entry and the console's cursor moved on, then taken back, in turn; in
// xterm's terms (erase in the background; where the writer knows it, cells
// inserted and deleted).
void key_echo_encoding(benchmark::State& state) {
    HeadlessHost host;
    Console console(host);
    draw_page_header(console, 1);
    TerminalWriter writer;
    writer.erase_in_background = true;
    writer.shift_cells = true;
    std::vector<Screen> screens;
    for (const char* typed : {"N", " "}) {
        move_cursor(console, 12, 33);
        print_text(console, typed);
        console.screen.cursor_visible = true;
        console.screen.row = 12;
        console.screen.column = typed[0] == ' ' ? 33 : 34;
        screens.push_back(console.screen);
    }
    render_update(writer, screens[1]);
    std::size_t at = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes += render_update(writer, screens[at]).size();
        at = 1 - at;
    }
    state.counters["bytes_per_key"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(key_echo_encoding);

BENCHMARK_MAIN();
