#pragma once
#include <cstdint>
#include <vector>

#include "console/console.h"

namespace dodoveze {

struct NotePair {
    std::int16_t frequency;  // 0 for a rest, -1 for the end marker
    std::int16_t code;  // the duration code
};

// A duration code: how long its tone plays (clock ticks) and how long its
// rest waits besides every pair's 0.05 s (seconds).
struct DurationCode {
    int code = 0;
    double tone_ticks = 0;
    double rest_seconds = 0;
};

// The duration codes, read from the text built into the program.
const std::vector<DurationCode>& duration_codes();
// The note table, read from the text built into the program.
const std::vector<NotePair>& note_table();
std::vector<NotePair> parse_note_table(std::string_view text);

// Plays the closing tune and ends the program at its end marker.
[[noreturn]] void play_closing_tune(Console& console);

// The tune's exact schedule: played on a clock of its own that every wait
// advances at once, from the given moment (timer cycles; its phase within a
// tick decides the first tone's start). What a real run's schedule is held
// against.
std::vector<ScheduledTone> closing_tune_schedule(std::int64_t start_cycles);

}  // namespace dodoveze
