// The tone queue: play_tone's waits and the exact schedule of every tone.
#include "console/console.h"
#include "console/error_numbers.h"

namespace dodoveze {

namespace {

// Tones are appended in playing order, so the last one's end is the end of the queue.
std::int64_t last_end_cycles(const ToneQueue& tones) {
    return tones.schedule.empty() ? 0 : tones.schedule.back().end_unit() * cycles_per_unit;
}

}  // namespace

std::int64_t generator_off_time(const ToneQueue& tones) {
    if (tones.schedule.empty()) return 0;
    // Idle-on lasts until the second tick boundary after the queue ran dry;
    // a stop on purpose (off_since) is looked at by generator_state.
    return next_tick_boundary(last_end_cycles(tones)) + cycles_per_tick;
}

GeneratorState generator_state(const ToneQueue& tones, std::int64_t now) {
    // A deliberate stop counts only while it is later than the latest timing start; once
    // queue_tone restarts the timing, an older off_since no longer matters.
    if (tones.schedule.empty() || (tones.off_since > tones.timing_started && now >= tones.off_since)) {
        return GeneratorState::off;
    }
    if (now < last_end_cycles(tones)) return GeneratorState::playing;
    return now < generator_off_time(tones) ? GeneratorState::idle_on : GeneratorState::off;
}

int waiting_tones(const ToneQueue& tones, std::int64_t now) {
    int count = 0;
    // Starts rise along the schedule, so counting back from the newest can end at the first tone
    // already begun; one starting exactly now counts as begun.
    for (auto it = tones.schedule.rbegin(); it != tones.schedule.rend(); ++it) {
        if (it->start_unit * cycles_per_unit <= now) break;
        ++count;
    }
    return count;
}

void queue_tone(Console& console, int divisor, std::int64_t units) {
    ToneQueue& tones = console.tones;
    std::int64_t start_unit = 0;
    const std::int64_t now = console.now();
    switch (generator_state(tones, now)) {
        case GeneratorState::off: {
            // The tone timing starts in step with the clock; the first tone
            // sounds one unit after the tick boundary.
            const std::int64_t boundary = next_tick_boundary(now);
            wait_until(console, boundary, false);
            tones.timing_started = boundary;
            start_unit = boundary / cycles_per_unit + 1;
            break;
        }
        // The next whole unit after now: with 2048 cycles to a unit, cycle 5000 lies in unit 2 and
        // the tone starts at unit 3.
        case GeneratorState::idle_on: start_unit = now / cycles_per_unit + 1; break;
        case GeneratorState::playing:
            start_unit = tones.schedule.back().end_unit();
            if (waiting_tones(tones, now) >= queue_capacity) {
                // The waiting tones are the last of the schedule, so with 32 waiting this is the
                // first of them. Once it starts, 31 wait and the new tone makes 32 again.
                const auto& oldest_waiting = tones.schedule[tones.schedule.size() - queue_capacity];
                wait_until(console, oldest_waiting.start_unit * cycles_per_unit, false);
            }
            break;
    }
    const ScheduledTone tone{start_unit, divisor < idle_divisor ? idle_divisor : divisor, units};
    tones.schedule.push_back(tone);
    const int waiting = waiting_tones(tones, console.now());
    if (waiting > tones.most_waiting) tones.most_waiting = waiting;
    console.host.tone_queued(tone);
}

void play_tone(Console& console, double frequency, double length_ticks) {
    if (!(length_ticks >= 0 && length_ticks <= 67108864)) throw RunError{error_number::argument_out_of_range};
    ToneQueue& tones = console.tones;
    // A length of zero silences the generator, and the frequency is not looked at.
    if (length_ticks == 0) {
        if (generator_state(tones, console.now()) == GeneratorState::off) return;
        const std::int64_t boundary = next_tick_boundary(console.now());
        wait_until(console, boundary, false);
        // Cut the sounding tone and drop those still waiting.
        const std::int64_t cut_unit = boundary / cycles_per_unit;
        // With the cut at unit 100, a tone from 105 is dropped and one from 90 to 105 keeps 10
        // units.
        while (!tones.schedule.empty() && tones.schedule.back().start_unit >= cut_unit)
            tones.schedule.pop_back();
        if (!tones.schedule.empty() && tones.schedule.back().end_unit() > cut_unit) {
            tones.schedule.back().length = cut_unit - tones.schedule.back().start_unit;
        }
        tones.off_since = boundary;
        console.host.tones_stopped(cut_unit);
        return;
    }
    if (!(frequency >= 37 && frequency <= 32767)) throw RunError{error_number::argument_out_of_range};
    auto units = static_cast<std::int64_t>(round_half_even(length_ticks * 32));
    // A tick is 32 units; a length such as 0.01 rounds to 0 and is raised to 1, so the tone still
    // has a duration.
    if (units == 0) units = 1;
    // The fraction of the frequency is dropped before dividing: 440.9 counts as 440.
    const int divisor = static_cast<int>(timer_hz / static_cast<std::int64_t>(frequency));
    queue_tone(console, divisor, units);
}

void wait_for_tones(Console& console) {
    // The end is on the real clock: the program exits once the last tone is heard.
    console.run_ahead = 0;
    // wait_until takes run_ahead off its deadline, so a value left there would end the wait before
    // the last tone does.
    const std::int64_t end = last_end_cycles(console.tones);
    if (console.now() < end) wait_until(console, end, false);
}

void stop_tones_at_end(Console& console) {
    wait_for_tones(console);
    // A generator already off needs no further wait. Otherwise switching off at the next boundary
    // cuts short the idle time that generator_off_time allows.
    if (generator_state(console.tones, console.now()) == GeneratorState::off) return;
    const std::int64_t boundary = next_tick_boundary(console.now());
    wait_until(console, boundary, false);
    console.tones.off_since = boundary;
}

}  // namespace dodoveze
