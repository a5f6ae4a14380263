#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "tests/harness.h"
#include "tune/player.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

bool near_equal_tempered(int frequency) {
    const double key = 69 + 12 * std::log2(frequency / 439.0);
    const double nearest = 439.0 * std::pow(2.0, (std::round(key) - 69) / 12.0);
    return std::abs(frequency - nearest) <= 1.0;
}

struct PlayedTune {
    std::vector<ScheduledTone> schedule;
    int most_waiting;
    std::int64_t ended_at;  // cycles
};

// Plays the whole tune on a virtual clock started at the given phase.
PlayedTune played_tune(std::int64_t phase) {
    HeadlessHost host(phase);
    Console console(host);
    try {
        play_closing_tune(console);
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::ended);
    }
    return {console.tones.schedule, console.tones.most_waiting, console.now()};
}

}  // namespace

TEST(NoteTable, KeepsEveryFactOfTheMelody) {
    const std::vector<NotePair>& table = note_table();
    ASSERT_EQ(table.size(), 684u);
    EXPECT_EQ(table.back().frequency, -1);
    EXPECT_EQ(table.back().code, -1);

    std::map<std::pair<bool, int>, int> counts;  // (is tone, code) -> pairs
    std::set<int> frequencies;
    int longest_run = 0, run = 0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const NotePair& p = table[i];
        const bool tone = p.frequency != 0;
        ++counts[std::pair(tone, static_cast<int>(p.code))];
        if (tone) {
            frequencies.insert(p.frequency);
            EXPECT_TRUE(near_equal_tempered(p.frequency)) << p.frequency;
        }
        run = tone ? run + 1 : 0;
        longest_run = std::max(longest_run, run);
        const int number = static_cast<int>(i) + 1;
        const bool long_tone_place = (number >= 642 && number <= 665) ||
                                     std::set<int>{135, 137, 139, 141, 143, 159, 161, 163}.count(number) != 0;
        EXPECT_EQ(tone && (p.code == 8 || p.code == 9), long_tone_place) << "pair " << number;
        if (long_tone_place && number < 642) {
            EXPECT_EQ(table[i + 1].frequency, 0) << number;
            EXPECT_EQ(table[i + 1].code, 3) << number;
        }
    }
    EXPECT_EQ(counts[std::pair(false, 3)], 8);
    EXPECT_EQ(counts[std::pair(false, 6)], 91);
    EXPECT_EQ(counts[std::pair(true, 3)], 107);
    EXPECT_EQ(counts[std::pair(true, 6)], 445);
    EXPECT_EQ(counts[std::pair(true, 8)], 12);
    EXPECT_EQ(counts[std::pair(true, 9)], 20);
    EXPECT_EQ(counts.size(), 6u);
    EXPECT_EQ(frequencies.size(), 42u);
    EXPECT_EQ(*frequencies.begin(), 123);
    EXPECT_EQ(*frequencies.rbegin(), 1860);
    EXPECT_EQ(longest_run, 106);

    const int first[14][2] = {{586, 6}, {0, 6},   {658, 6}, {0, 6},   {697, 6}, {0, 6},   {782, 6},
                              {0, 6},   {878, 6}, {0, 6},   {930, 6}, {0, 6},   {553, 6}, {0, 6}};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(table[static_cast<std::size_t>(i)].frequency, first[i][0]) << i;
        EXPECT_EQ(table[static_cast<std::size_t>(i)].code, first[i][1]) << i;
    }
    const int last[4][2] = {{586, 6}, {146, 6}, {586, 6}, {146, 6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table[679 + static_cast<std::size_t>(i)].frequency, last[i][0]);
        EXPECT_EQ(table[679 + static_cast<std::size_t>(i)].code, last[i][1]);
    }
}

TEST(NoteTable, TextBecomesSixteenBitWholeNumbers) {
    const auto pairs = parse_note_table("586,6\n0,6\n2.5,3.5\n-1,-1\n");
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[2].frequency, 2);
    EXPECT_EQ(pairs[2].code, 4);
    EXPECT_EQ(pairs[3].frequency, -1);
}

TEST(ClosingTune, LastsAboutFortyNineSecondsAtEveryPhaseOfTheClock) {
    for (std::int64_t phase = 0; phase < cycles_per_tick; phase += cycles_per_tick / 16) {
        const PlayedTune tune = played_tune(phase);
        const auto& schedule = tune.schedule;
        ASSERT_EQ(schedule.size(), 584u);
        const double seconds = static_cast<double>(schedule.back().end_unit() * cycles_per_unit - phase) / timer_hz;
        EXPECT_GE(seconds, 48.5) << phase;
        EXPECT_LE(seconds, 49.5) << phase;
        EXPECT_LE(tune.most_waiting, 15) << phase;
        // The program ends only after the last tone, at the next boundary.
        EXPECT_EQ(tune.ended_at, next_tick_boundary(schedule.back().end_unit() * cycles_per_unit));
    }
}

TEST(ClosingTune, FirstPairsAreTimedOnTheTickGrid) {
    const PlayedTune tune = played_tune(1000);
    const auto& s = tune.schedule;
    // The first pause waits for boundary 1; the tone then waits for boundary 2
    // (the generator is off) and sounds one unit after it.
    EXPECT_EQ(s[0].start_unit, 2 * 32 + 1);
    EXPECT_EQ(s[0].length, 35);
    EXPECT_EQ(s[0].divisor, 1193182 / 586);
    // The rest costs two boundaries (3 and 4) and the tone sounds on through
    // the first; the next pause reaches boundary 5 with the generator off
    // since boundary 4, so the second tone sounds one unit after boundary 6.
    EXPECT_EQ(s[1].start_unit, 6 * 32 + 1);
    EXPECT_EQ(s[1].divisor, 1193182 / 658);
}

TEST(ClosingTune, ItsExactScheduleIsWhatARunPlays) {
    // The schedule a real run is held against comes from the tune alone, on a
    // clock of its own; a run on the tests' host plays the same, at any phase.
    for (const std::int64_t phase : {std::int64_t{0}, std::int64_t{12345}, cycles_per_tick - 1}) {
        const std::vector<ScheduledTone> exact = closing_tune_schedule(phase);
        const std::vector<ScheduledTone> played = played_tune(phase).schedule;
        ASSERT_EQ(exact.size(), played.size()) << phase;
        for (std::size_t i = 0; i < exact.size(); ++i) {
            EXPECT_EQ(exact[i].start_unit, played[i].start_unit) << phase << " tone " << i;
            EXPECT_EQ(exact[i].divisor, played[i].divisor) << phase << " tone " << i;
            EXPECT_EQ(exact[i].end_unit(), played[i].end_unit()) << phase << " tone " << i;
        }
    }
}

TEST(ClosingTune, AProgramThreadThatWakesLateLeavesEveryToneInItsPlace) {
    // A busy machine wakes the program late for its tick boundaries, by a
    // little every time or by a lot now and then: the tones it queues keep
    // the exact schedule, and each reaches the sound output before it
    // sounds. Only a stop of more than a second (Ctrl+Z) moves what follows.
    const std::int64_t ms = timer_hz / 1000;
    struct Case {
        const char* name;
        std::function<std::int64_t(std::int64_t)> late;
    };
    std::uint32_t seed = 7;
    auto random_ms = [&seed](std::uint32_t most) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int64_t>((seed >> 8) % most);
    };
    int waits = 0;
    const Case cases[] = {
        {"2 ms every time", [&](std::int64_t) { return 2 * ms; }},
        {"up to 60 ms", [&](std::int64_t) { return random_ms(60) * ms; }},
        {"a tick and more", [&](std::int64_t) { return 70 * ms; }},
        {"300 ms every 40th wait", [&](std::int64_t) { return ++waits % 40 == 0 ? 300 * ms : 0; }},
        {"900 ms every 100th wait", [&](std::int64_t) { return ++waits % 100 == 0 ? 900 * ms : 0; }},
    };
    const std::int64_t phase = 4321;
    const std::vector<ScheduledTone> exact = closing_tune_schedule(phase);
    for (const Case& c : cases) {
        HeadlessHost host(phase);
        host.wakes_late = c.late;
        Console console(host);
        try {
            play_closing_tune(console);
        } catch (const EndOfRun& end) {
            EXPECT_EQ(end.outcome, Outcome::ended);
        }
        ASSERT_EQ(console.tones.schedule.size(), exact.size()) << c.name;
        for (std::size_t i = 0; i < exact.size(); ++i) {
            const ScheduledTone& tone = console.tones.schedule[i];
            EXPECT_EQ(tone.start_unit, exact[i].start_unit) << c.name << ", tone " << i;
            EXPECT_EQ(tone.end_unit(), exact[i].end_unit()) << c.name << ", tone " << i;
            // Lateness past the run-ahead is caught up, but such a tone is handed over late.
            if (c.name[0] != '9') {
                EXPECT_LT(host.queued[i].at, tone.start_unit * cycles_per_unit) << c.name << ", tone " << i << " late";
            }
            if (tone.start_unit != exact[i].start_unit) break;
        }
        // The end waits on the real clock for the last tone to be heard.
        EXPECT_GE(host.virtual_now, exact.back().end_unit() * cycles_per_unit) << c.name;
    }
}

TEST(ClosingTune, KeysAndBreakDuringTheTuneChangeNothing) {
    HeadlessHost host;
    for (int i = 0; i < 50; ++i)
        host.script.events.push_back({i * cycles_per_tick, "x", false});
    host.script.events.push_back({5 * cycles_per_tick, {}, true});
    Console console(host);
    try {
        play_closing_tune(console);
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::ended);
    }
    EXPECT_EQ(console.tones.schedule.size(), 584u);
}

TEST(ClosingTune, EveryToneHasTheLengthOfItsCodeAndFollowsTheOneBefore) {
    const std::map<int, std::int64_t> units_of_code = {{3, 17}, {6, 35}, {8, 47}, {9, 52}};
    const PlayedTune tune = played_tune(0);
    const std::vector<NotePair>& table = note_table();
    std::size_t k = 0;
    std::int64_t total = 0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        if (table[i].frequency == 0) continue;
        ASSERT_LT(k, tune.schedule.size());
        const ScheduledTone& tone = tune.schedule[k];
        EXPECT_EQ(tone.length, units_of_code.at(table[i].code)) << "pair " << i + 1;
        EXPECT_EQ(tone.divisor, 1193182 / table[i].frequency) << "pair " << i + 1;
        if (k > 0) {
            EXPECT_GE(tone.start_unit, tune.schedule[k - 1].end_unit()) << "pair " << i + 1 << " overlaps";
        }
        total += tone.length;
        ++k;
    }
    EXPECT_EQ(k, tune.schedule.size());
    EXPECT_EQ(total, 107 * 17 + 445 * 35 + 12 * 47 + 20 * 52);
}
