#pragma once
// The tone queue as an exact schedule: every tone's start unit, divisor and
// length, computed against the clock. The sound output only renders it.
#include <cstdint>
#include <vector>

namespace dodoveze {

struct Console;

constexpr int idle_divisor = 36;
constexpr int bell_divisor = 1492;
constexpr std::int64_t bell_units = 144;
constexpr int queue_capacity = 32;

struct ScheduledTone {
    std::int64_t start_unit;  // units of 2048 timer cycles since the clock's zero
    int divisor;
    std::int64_t length;  // units
    std::int64_t end_unit() const { return start_unit + length; }
};

enum class GeneratorState { off, playing, idle_on };

struct ToneQueue {
    std::vector<ScheduledTone> schedule;  // every tone of the run, in playing order
    std::int64_t off_since = 0;  // cycles; set when the generator is switched off on purpose
    std::int64_t timing_started = -1;  // cycles of the latest start of the tone timing
    int most_waiting = 0;  // the longest the queue has been, for the record
};

GeneratorState generator_state(const ToneQueue& tones, std::int64_t now);
// When the generator switches itself off after the queue has run dry.
std::int64_t generator_off_time(const ToneQueue& tones);
int waiting_tones(const ToneQueue& tones, std::int64_t now);

void play_tone(Console& console, double frequency, double length_ticks);
// Queues a tone by divisor and length, with the waits of play_tone.
void queue_tone(Console& console, int divisor, std::int64_t units);
// Waits until the last queued tone has ended.
void wait_for_tones(Console& console);
// Waits for the queue to end, then the next tick boundary, then switches off.
void stop_tones_at_end(Console& console);

}  // namespace dodoveze
