#include <gtest/gtest.h>

#include "tests/harness.h"

using namespace dodoveze;
using dodoveze::testing::error_number_of;
using dodoveze::testing::HeadlessHost;

namespace {

struct ClockTest : ::testing::Test {
    HeadlessHost host;  // no keys: waits just move the virtual clock
    Console console{host};
    std::int64_t now() { return console.now(); }
    // The program arrives at this moment from outside the clock's waits (a
    // key came then), so what it does next is timed from here.
    void set_now(std::int64_t cycles) {
        host.virtual_now = cycles;
        console.timeline = no_deadline;
    }
};

}  // namespace

TEST_F(ClockTest, DelaysCountTickBoundaries) {
    struct Case {
        double seconds;
        std::int64_t start;
        std::int64_t end;
    };
    const Case cases[] = {
        {0, 1000, 1000},
        {0.03, 1000, cycles_per_tick},
        {0.03, cycles_per_tick, 2 * cycles_per_tick},  // on a boundary: the next one
        {0.06, 5, cycles_per_tick},
        {1, 5, 18 * cycles_per_tick},  // 18.2 rounds to 18
        {0.0823, 0, cycles_per_tick},  // 1.498 ticks round to 1
    };
    for (const Case& c : cases) {
        set_now(c.start);
        delay_seconds(console, c.seconds);
        EXPECT_EQ(now(), c.end) << c.seconds;
    }
    set_now(0);
    delay_seconds(console, 0.1373);  // 2.4998 ticks round to 2
    EXPECT_EQ(now(), 2 * cycles_per_tick);
}

TEST_F(ClockTest, DelaysThatWakeLateCatchUpWithTheTickGrid) {
    // Woken 70 ms (more than a tick) after every boundary, the program still
    // counts its boundaries from the one it waited for, not from when it woke.
    host.wakes_late = [](std::int64_t) { return timer_hz * 70 / 1000; };
    set_now(1000);
    for (int i = 0; i < 20; ++i)
        delay_seconds(console, 0.05);
    EXPECT_EQ(now(), 20 * cycles_per_tick);
    play_tone(console, 1000, 0.5464);  // the generator is off: the next boundary, one unit on
    EXPECT_EQ(console.tones.schedule[0].start_unit, 21 * 32 + 1);
    // A stop of seconds is not caught up: the grid starts again from the real clock.
    host.wakes_late = [](std::int64_t) { return 3 * timer_hz; };
    delay_seconds(console, 0.05);  // boundary 22 has passed already: caught up at once
    EXPECT_EQ(now(), 22 * cycles_per_tick);
    delay_seconds(console, 0.05);
    EXPECT_EQ(now(), 23 * cycles_per_tick + 3 * timer_hz);
}

TEST_F(ClockTest, DelayOutOfRangeIsError5) {
    EXPECT_EQ(error_number_of([&] { delay_seconds(console, -1); }), 5);
    EXPECT_EQ(error_number_of([&] { delay_seconds(console, 86401); }), 5);
}

TEST_F(ClockTest, FirstToneStartsOneUnitAfterTheNextTickBoundary) {
    set_now(1000);
    play_tone(console, 440, 1.0929);
    ASSERT_EQ(console.tones.schedule.size(), 1u);
    const ScheduledTone& tone = console.tones.schedule[0];
    EXPECT_EQ(tone.divisor, 2711);
    EXPECT_EQ(tone.length, 35);
    EXPECT_EQ(tone.start_unit, cycles_per_tick / cycles_per_unit + 1);
    EXPECT_EQ(now(), cycles_per_tick);  // waited for the boundary, then returned at once
}

TEST_F(ClockTest, ToneLengthsInUnits) {
    struct Case {
        double ticks;
        std::int64_t units;
    };
    const Case cases[] = {{0.5464, 17}, {1.0929, 35}, {1.4572, 47},     {1.6393, 52},
                          {0.01, 1},    {4.5, 144},   {0.015625, 0 + 1}};
    for (const Case& c : cases) {
        HeadlessHost fresh_host;
        Console fresh(fresh_host);
        play_tone(fresh, 1000, c.ticks);
        EXPECT_EQ(fresh.tones.schedule.back().length, c.units) << c.ticks;
    }
}

TEST_F(ClockTest, ToneArgumentChecks) {
    EXPECT_EQ(error_number_of([&] { play_tone(console, 36, 1); }), 5);
    EXPECT_EQ(error_number_of([&] { play_tone(console, 32768, 1); }), 5);
    EXPECT_EQ(error_number_of([&] { play_tone(console, 440, -1); }), 5);
    EXPECT_EQ(error_number_of([&] { play_tone(console, 440, 67108865); }), 5);
    EXPECT_TRUE(console.tones.schedule.empty());
    EXPECT_EQ(error_number_of([&] { play_tone(console, 37, 1); }), 0);
    EXPECT_EQ(error_number_of([&] { play_tone(console, 20, 0); }), 0);  // length 0 does not look at the frequency
}

TEST_F(ClockTest, BackToBackTonesHaveNoGapEvenAcrossADelay) {
    play_tone(console, 586, 1.0929);
    delay_seconds(console, 0.05);
    play_tone(console, 658, 1.0929);
    const auto& s = console.tones.schedule;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].start_unit, s[0].end_unit());
}

TEST_F(ClockTest, IdleOnStartsAtTheNextUnitAndOffWaitsForABoundary) {
    play_tone(console, 1000, 0.5464);  // 17 units
    const std::int64_t end = console.tones.schedule[0].end_unit() * cycles_per_unit;

    set_now(end + 100);  // the queue has run dry: idle-on
    EXPECT_EQ(generator_state(console.tones, now()), GeneratorState::idle_on);
    play_tone(console, 1000, 0.5464);
    EXPECT_EQ(console.tones.schedule[1].start_unit, (end + 100) / cycles_per_unit + 1);
    EXPECT_EQ(now(), end + 100);

    const std::int64_t dry = console.tones.schedule[1].end_unit() * cycles_per_unit;
    const std::int64_t off = next_tick_boundary(dry) + cycles_per_tick;
    set_now(off - 1);
    EXPECT_EQ(generator_state(console.tones, now()), GeneratorState::idle_on);
    set_now(off);
    EXPECT_EQ(generator_state(console.tones, now()), GeneratorState::off);
    set_now(off + 10);
    play_tone(console, 1000, 0.5464);
    EXPECT_EQ(now(), next_tick_boundary(off + 10));
    EXPECT_EQ(console.tones.schedule[2].start_unit, now() / cycles_per_unit + 1);
}

TEST_F(ClockTest, AFullQueueWaitsUntilTheOldestWaitingToneStarts) {
    for (int i = 0; i < 33; ++i)
        play_tone(console, 1000, 1.0929);
    const auto& s = console.tones.schedule;
    // The first tone sounds; 32 wait. The 34th waits for the 2nd to start.
    const std::int64_t before = now();
    EXPECT_EQ(waiting_tones(console.tones, before), 32);
    play_tone(console, 1000, 1.0929);
    EXPECT_EQ(now(), s[1].start_unit * cycles_per_unit);
    EXPECT_EQ(s.back().start_unit, s[s.size() - 2].end_unit());
}

TEST_F(ClockTest, LengthZeroStopsTheSoundAtTheNextBoundary) {
    play_tone(console, 20, 0);  // generator off: nothing happens
    EXPECT_EQ(now(), 0);
    play_tone(console, 1000, 10);
    play_tone(console, 1000, 10);
    set_now(now() + 100);
    play_tone(console, 1000, 0);
    EXPECT_EQ(now() % cycles_per_tick, 0);
    ASSERT_EQ(console.tones.schedule.size(), 1u);
    EXPECT_EQ(console.tones.schedule[0].end_unit(), now() / cycles_per_unit);
    EXPECT_EQ(generator_state(console.tones, now()), GeneratorState::off);
}

TEST_F(ClockTest, EndProgramWaitsForTheLastToneThenABoundary) {
    play_tone(console, 1000, 3);
    try {
        end_program(console);
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::ended);
    }
    const std::int64_t end_of_tone = console.tones.schedule[0].end_unit() * cycles_per_unit;
    EXPECT_EQ(now(), next_tick_boundary(end_of_tone));
    EXPECT_EQ(generator_state(console.tones, now()), GeneratorState::off);
}

TEST_F(ClockTest, FatalReportWaitsForTheQueueBeforeItPrints) {
    play_tone(console, 1000, 3);
    move_cursor(console, 5, 10);
    set_colors(console, 14, 2);
    try {
        report_fatal_error(console, 61, 4031);
    } catch (const EndOfRun& end) {
        EXPECT_EQ(end.outcome, Outcome::fatal_error);
    }
    EXPECT_GE(now(), console.tones.schedule[0].end_unit() * cycles_per_unit);
    EXPECT_EQ(dodoveze::testing::cells(console.screen, 6, 1, 25), "Error 61 at pgm-ctr: 4031");
    EXPECT_EQ(console.screen.at(6, 1).attribute, make_attribute(7, 0));
}
