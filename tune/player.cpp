#include "tune/player.h"
#include "console/error_numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace dodoveze {

extern const char notes_table_text[];
extern const char codes_table_text[];

namespace {

// More than any device holds ahead of what is heard (a card 200 ms, the
// sound server 150 ms), with room for a program thread that wakes late.
constexpr std::int64_t tune_run_ahead = timer_hz / 2;

std::int16_t whole_number(const std::string& field) { return to_whole_number(std::strtod(field.c_str(), nullptr)); }

// Time only: every wait reaches its deadline at once; no screen, no keys, no sound.
class TimelineHost final : public Host {
public:
    explicit TimelineHost(std::int64_t start) : now_(start) {}
    std::int64_t now() const override { return now_; }
    void show(const Screen&) override {}
    void take_keys(Keyboard&) override {}
    void wait(Keyboard&, std::int64_t deadline, bool) override {
        if (deadline != no_deadline) now_ = std::max(now_, deadline);
    }
    void tone_queued(const ScheduledTone&) override {}
    void tones_stopped(std::int64_t) override {}

private:
    std::int64_t now_;
};

}  // namespace

std::vector<NotePair> parse_note_table(std::string_view text) {
    std::vector<NotePair> pairs;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        pairs.push_back({whole_number(line.substr(0, comma)), whole_number(line.substr(comma + 1))});
    }
    return pairs;
}

const std::vector<NotePair>& note_table() {
    static const std::vector<NotePair> table = parse_note_table(notes_table_text);
    return table;
}

// Reads a number at the start of `text` (blanks before it skipped) and
// moves past it; what is not a number reads as 0. Without streams, which
// would bring a locale's whole machinery into memory as the tune starts.
template <typename Number>
Number next_number(std::string_view& text) {
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    Number value{};
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return error == std::errc{} ? value : Number{};
}

const std::vector<DurationCode>& duration_codes() {
    static const std::vector<DurationCode> codes = [] {
        std::vector<DurationCode> parsed;
        std::string_view text = codes_table_text;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (line.empty() || line[0] == '#') continue;
            DurationCode code;
            code.code = next_number<int>(line);
            code.tone_ticks = next_number<double>(line);
            code.rest_seconds = next_number<double>(line);
            parsed.push_back(code);
        }
        return parsed;
    }();
    return codes;
}

void play_closing_tune(Console& console) {
    const std::vector<NotePair>& table = note_table();
    const std::vector<DurationCode>& codes = duration_codes();
    // No key is read while the tune plays, so nothing can change what comes
    // next: its tones are queued ahead of their moment, and the sound output
    // knows each one before its device has to hold it.
    console.run_ahead = tune_run_ahead;
    for (std::size_t i = 0;; ++i) {
        // Reading past the last pair: the table lacks its end marker.
        if (i >= table.size()) throw RunError{error_number::out_of_data};
        const NotePair pair = table[i];
        if (pair.frequency == -1) end_program(console);
        delay_seconds(console, 0.05);
        // A code the table does not have plays and waits nothing more.
        const auto code =
            std::find_if(codes.begin(), codes.end(), [&](const DurationCode& c) { return c.code == pair.code; });
        if (code == codes.end()) continue;
        if (pair.frequency == 0) {
            if (code->rest_seconds > 0) delay_seconds(console, code->rest_seconds);
        } else {
            play_tone(console, pair.frequency, code->tone_ticks);
        }
    }
}

std::vector<ScheduledTone> closing_tune_schedule(std::int64_t start_cycles) {
    TimelineHost host(start_cycles);
    Console console(host);
    try {
        play_closing_tune(console);
    } catch (const EndOfRun&) {
    }
    return console.tones.schedule;
}

}  // namespace dodoveze
