#include "tune/player.h"
#include "console/error_numbers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace dodoveze {

extern const char note_table_text[];

namespace {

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
    static const std::vector<NotePair> table = parse_note_table(note_table_text);
    return table;
}

void play_closing_tune(Console& console) {
    const std::vector<NotePair>& table = note_table();
    for (std::size_t i = 0;; ++i) {
        // Reading past the last pair: the table lacks its end marker.
        if (i >= table.size()) throw RunError{error_number::out_of_data};
        const NotePair pair = table[i];
        if (pair.frequency == -1) end_program(console);
        delay_seconds(console, 0.05);
        if (pair.frequency == 0) {
            if (pair.code == 3) delay_seconds(console, 0.03);
            if (pair.code == 6) delay_seconds(console, 0.06);
            continue;
        }
        switch (pair.code) {
            case 3: play_tone(console, pair.frequency, 0.5464); break;
            case 6: play_tone(console, pair.frequency, 1.0929); break;
            case 8: play_tone(console, pair.frequency, 1.4572); break;
            case 9: play_tone(console, pair.frequency, 1.6393); break;
            default: break;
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
