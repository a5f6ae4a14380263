// Every wait of the program: for a key, or for a moment on the clock. Real
// runs sleep in the kernel (poll on the terminal); headless runs advance the
// virtual clock and take keys from their script.
#include <cerrno>
#include <time.h>

#include "console/console.h"
#include "console/terminal.h"

namespace dodoveze {

namespace {

// Timed keys whose moment has come arrive by themselves.
void deliver_due(Console& console, std::int64_t until) {
    auto& events = console.script->events;
    while (!events.empty() && events.front().at >= 0 && events.front().at <= until) {
        console.keyboard.receive(events.front().key, events.front().is_break);
        events.pop_front();
    }
}

// The scripted typist types its next untimed key while the program waits with
// nothing typed ahead.
bool type_next_untimed(Console& console) {
    auto& events = console.script->events;
    if (events.empty() || events.front().at >= 0) return false;
    console.keyboard.receive(events.front().key, events.front().is_break);
    events.pop_front();
    return true;
}

void check_terminal(Console& console) {
    if (console.terminal == nullptr) return;
    const Outcome outcome = terminal_pending_end(*console.terminal);
    if (outcome == Outcome::hang_up || outcome == Outcome::stopped) throw EndOfRun{outcome};
}

void sleep_until_ns(std::int64_t deadline_ns) {
    timespec ts{};
    ts.tv_sec = deadline_ns / 1000000000;
    ts.tv_nsec = deadline_ns % 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

}  // namespace

void pump_input(Console& console) {
    if (console.script != nullptr) deliver_due(console, console.clock.now());
    if (console.terminal != nullptr) {
        terminal_read_keys(*console.terminal, console.keyboard);
        check_terminal(console);
    }
}

void wait_for_key(Console& console, bool honour_break) {
    Keyboard& keyboard = console.keyboard;
    auto ready = [&] { return !keyboard.type_ahead.empty() || (honour_break && keyboard.break_requested); };
    if (console.terminal != nullptr) {
        for (;;) {
            terminal_show(*console.terminal, console.screen);
            pump_input(console);
            if (ready()) return;
            terminal_wait(*console.terminal, -1);
        }
    }
    if (console.script == nullptr) throw EndOfRun{Outcome::keys_exhausted};
    for (;;) {
        deliver_due(console, console.clock.now());
        if (ready()) return;
        if (type_next_untimed(console)) continue;
        auto& events = console.script->events;
        if (events.empty()) throw EndOfRun{Outcome::keys_exhausted};
        if (events.front().at > console.clock.now()) console.clock.virtual_now = events.front().at;
    }
}

void wait_until(Console& console, std::int64_t cycles, bool polling) {
    if (console.clock.is_virtual) {
        if (console.script != nullptr) {
            if (polling && console.keyboard.type_ahead.empty() && !type_next_untimed(console) &&
                console.script->events.empty()) {
                // A headless run that polls with no key left would poll forever.
                throw EndOfRun{Outcome::keys_exhausted};
            }
            deliver_due(console, cycles);
        }
        if (cycles > console.clock.virtual_now) console.clock.virtual_now = cycles;
        return;
    }
    const std::int64_t deadline_ns = console.clock.real_origin_ns + cycles_to_ns(cycles);
    if (console.terminal == nullptr) {
        sleep_until_ns(deadline_ns);
        return;
    }
    for (;;) {
        terminal_show(*console.terminal, console.screen);
        pump_input(console);
        if (console.clock.now() >= cycles) return;
        terminal_wait(*console.terminal, deadline_ns);
    }
}

void delay_seconds(Console& console, double seconds, bool polling) {
    if (!(seconds >= 0 && seconds <= 86400)) throw RunError{5};
    const auto boundaries = static_cast<long>(round_half_even(seconds * ticks_per_second));
    for (long i = 0; i < boundaries; ++i) wait_until(console, next_tick_boundary(console.clock.now()), polling);
}

}  // namespace dodoveze
