// Hot paths: printing, a marquee frame through the model and the writer, a
// full repaint, and rendering the closing tune's sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "console/console.h"
#include "console/cp437.h"
#include "terminal/terminal_writer.h"
#include "sound/tone_renderer.h"
#include "screens/completion.h"
#include "screens/page_header.h"
#include "screens/title.h"
#include "tests/headless_host.h"
#include "tune/player.h"

using namespace dodoveze;
using dodoveze::testing::HeadlessHost;

namespace {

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
// `screen`, by dynamic programming over the changed cells in screen order:
// between two of them the cursor takes the cheapest move of the writer's
// cost model, or every cell between is sent again in its own attribute;
// the state is the attribute current after each cell.
std::size_t floor_bytes(const TerminalWriter& before, const Screen& screen) {
    auto glyph = [&](const DrawnCell& cell) { return glyph_bytes(before, cell.code).size(); };
    auto sgr = [&](int look) { return select_graphic_rendition(before.colors, static_cast<Look>(look)).size(); };
    // The state's attribute, -1 while the terminal's is not known.
    std::map<int, std::size_t> costs = {{before.attribute ? *before.attribute : -1, 0}};
    // Row 0: where the cursor is, is not known.
    int row = before.cursor ? before.cursor->row : 0;
    int column = before.cursor ? before.cursor->column : 0;
    TerminalWriter probe = before;
    for (int r = 1; r <= screen_rows; ++r) {
        for (int c = 1; c <= screen_columns; ++c) {
            const DrawnCell cell = drawn_cell(screen, r, c);
            if (before.shown_valid && before.shown[static_cast<std::size_t>((r - 1) * screen_columns + c - 1)] == cell)
                continue;
            std::map<int, std::size_t> next;
            auto relax = [&](int attribute, std::size_t cost) {
                auto [at, fresh] = next.emplace(attribute, cost);
                if (!fresh && cost < at->second) at->second = cost;
            };
            for (const auto& [attribute, cost] : costs) {
                probe.cursor = row == 0 ? std::nullopt : std::optional<CursorPlace>(CursorPlace{row, column});
                probe.attribute = attribute < 0 ? std::nullopt : std::optional<Look>(attribute);
                const std::size_t move = row == r && column == c ? 0 : cursor_move(probe, screen, r, c).size();
                relax(cell.look, cost + move + (attribute == cell.look ? 0 : sgr(cell.look)) + glyph(cell));
                if (row == r && column > 0 && column < c) {
                    std::size_t bytes = 0;
                    int current = attribute;
                    for (int k = column; k <= c; ++k) {
                        const DrawnCell between = drawn_cell(screen, r, k);
                        if (between.look != current) bytes += sgr(current = between.look);
                        bytes += glyph(between);
                    }
                    relax(current, cost + bytes);
                }
            }
            costs = next;
            row = r;
            column = std::min(c + 1, screen_columns);
        }
    }
    std::size_t best = SIZE_MAX;
    for (const auto& [attribute, cost] : costs) {
        std::size_t total = cost;
        if (screen.cursor_visible && (row != screen.row || column != screen.column)) {
            probe.cursor = row == 0 ? std::nullopt : std::optional<CursorPlace>(CursorPlace{row, column});
            probe.attribute = attribute < 0 ? std::nullopt : std::optional<Look>(attribute);
            total += cursor_move(probe, screen, screen.row, screen.column).size();
        }
        best = std::min(best, total);
    }
    if (before.cursor_visible != false) best += 6;  // the terminal's own cursor hidden
    return best;
}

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

BENCHMARK_MAIN();
