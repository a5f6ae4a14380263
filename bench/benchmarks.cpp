// Hot paths: printing, a marquee frame through the model and the writer, a
// full repaint, and rendering the closing tune's sound.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "console/cp437.h"
#include "terminal/terminal_writer.h"
#include "sound/tone_renderer.h"
#include "screens/title.h"
#include "tests/headless_host.h"
#include "tune/player.h"

using namespace dodoveze;
using dodoveze::testing::HeadlessHost;

namespace {

// The closing tune's schedule, as a headless run makes it.
std::vector<ScheduledTone> tune_schedule() {
    HeadlessHost host;
    Console console(host);
    try {
        play_closing_tune(console);
    } catch (const EndOfRun&) {
    }
    return console.tones.schedule;
}

void render_closing_tune(benchmark::State& state) {
    const std::vector<ScheduledTone> schedule = tune_schedule();
    const int rate = 48000;
    const std::int64_t samples = sample_of_unit(rate, schedule.back().end_unit());
    std::vector<float> buffer(512);
    for (auto _ : state) {
        ToneRenderer renderer;
        renderer.sample_rate = rate;
        for (const auto& tone : schedule) renderer_add(renderer, tone);
        for (std::int64_t at = 0; at < samples; at += 512) render_tones(renderer, at, buffer.data(), buffer.size());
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

void marquee_frame_through_the_writer(benchmark::State& state) {
    HeadlessHost host;
    Console console(host);
    draw_title_screen(console);
    TerminalWriter writer;
    render_update(writer, console.screen);
    const Text marquee = marquee_text();
    int frame = 1;
    std::size_t bytes = 0;
    std::size_t reference = 0;  // the changed cells' glyphs plus one cursor move per run of them
    for (auto _ : state) {
        const Screen before = console.screen;
        draw_marquee_frame(console, marquee, frame);
        bytes += render_update(writer, console.screen).size();
        state.PauseTiming();
        for (int r = 1; r <= screen_rows; ++r) {
            for (int c = 1; c <= screen_columns; ++c) {
                if (before.at(r, c) == console.screen.at(r, c)) continue;
                reference += glyph_utf8(console.screen.at(r, c).code).size();
                if (c == 1 || before.at(r, c - 1) == console.screen.at(r, c - 1)) {
                    reference += ("\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H").size();
                }
            }
        }
        state.ResumeTiming();
        frame = frame % 5 + 1;
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    state.counters["share_of_reference"] = static_cast<double>(bytes) / static_cast<double>(reference);
}
BENCHMARK(marquee_frame_through_the_writer);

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
