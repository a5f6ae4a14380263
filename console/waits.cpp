// Every wait of the program: for a key, or for a moment on the clock. Each
// shows the screen, takes the keys that have arrived and, while it must go on
// waiting, lets the host sleep.
#include "console/console.h"
#include "console/error_numbers.h"

namespace dodoveze {

void pump_input(Console& console) { console.host.take_keys(console.keyboard); }

void wait_for_key(Console& console, bool honour_break) {
    Keyboard& keyboard = console.keyboard;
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
    for (;;) {
        console.host.show(console.screen);
        pump_input(console);
        if (console.now() >= cycles) return;
        console.host.wait(console.keyboard, cycles, polling);
    }
}

void delay_seconds(Console& console, double seconds, bool polling) {
    if (!(seconds >= 0 && seconds <= 86400)) throw RunError{error_number::argument_out_of_range};
    const auto boundaries = static_cast<long>(round_half_even(seconds * ticks_per_second));
    for (long i = 0; i < boundaries; ++i)
        wait_until(console, next_tick_boundary(console.now()), polling);
}

}  // namespace dodoveze
