// Every wait of the program: for a key, or for a moment on the clock. Each
// shows the screen, takes the keys that have arrived and, while it must go on
// waiting, lets the host sleep.
#include "console/console.h"
#include "console/error_numbers.h"

namespace dodoveze {

namespace {

// The most a clock wait may end past its deadline and still be caught up.
constexpr std::int64_t catch_up_limit = timer_hz;

}  // namespace

void pump_input(Console& console) { console.host.take_keys(console.keyboard); }

void wait_for_key(Console& console, bool honour_break) {
    Keyboard& keyboard = console.keyboard;
    console.timeline = no_deadline;
    for (;;) {
        // Keys typed ahead are taken without showing each step: the screen
        // catches up whenever the program has to wait.
        pump_input(console);
        if (!keyboard.type_ahead.empty() || (honour_break && keyboard.break_requested)) return;
        console.host.show(console.screen);
        console.host.wait(keyboard, no_deadline, false);
    }
}

void wait_until(Console& console, std::int64_t cycles, bool polling) {
    const std::int64_t wake_at = cycles - console.run_ahead;
    for (;;) {
        console.host.show(console.screen);
        pump_input(console);
        const std::int64_t real = console.host.now();
        if (real >= wake_at) {
            // Later than this was no late wake-up but a stop (Ctrl+Z, a
            // debugger): the timeline starts again from the real clock
            // rather than racing through what was missed.
            console.timeline = real - cycles > catch_up_limit ? real : cycles;
            return;
        }
        console.host.wait(console.keyboard, wake_at, polling);
    }
}

void delay_seconds(Console& console, double seconds, bool polling) {
    if (!(seconds >= 0 && seconds <= 86400)) throw RunError{error_number::argument_out_of_range};
    const auto boundaries = static_cast<long>(round_half_even(seconds * ticks_per_second));
    for (long i = 0; i < boundaries; ++i)
        wait_until(console, next_tick_boundary(console.now()), polling);
}

}  // namespace dodoveze
