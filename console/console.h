#pragma once
// One run's console: the model of screen, keyboard, clock and tone queue, and
// every operation on it. It does no I/O: it reaches the world only through
// its host, which shows the screen, brings the keys and keeps the time.
#include "console/clock.h"
#include "console/host.h"
#include "console/keyboard_model.h"
#include "console/outcome.h"
#include "console/screen_model.h"
#include "console/text.h"
#include "console/tones.h"

namespace dodoveze {

struct Console {
    explicit Console(Host& host) : host(host) {}
    Host& host;
    Screen screen;
    Keyboard keyboard;
    ToneQueue tones;

    // The program's place on its exact timeline: the deadline of the last
    // wait for the clock, as long as nothing else has been waited for since.
    // A thread that wakes late goes on from the deadline, so what it does
    // next (the next boundary, a tone's start) keeps its place and the
    // lateness is caught up. A wait for a key puts the program back on the
    // real clock: what follows a key follows the moment it came.
    std::int64_t timeline = no_deadline;
    // How long before a clock deadline its wait may end while nothing the
    // program reads can change what comes next (the closing tune): its tones
    // then reach the sound output that much before they sound, so a late
    // program thread is not heard.
    std::int64_t run_ahead = 0;

    std::int64_t now() const { return timeline != no_deadline ? timeline : host.now(); }
};

// Screen and printing.
void clear_screen(Console& console);
void set_colors(Console& console, int foreground, int background);
void move_cursor(Console& console, int row, int column);
void print_text(Console& console, const Text& text);
void print_zone_tab(Console& console);
void end_line(Console& console);
// Printing without the fit rule and without looking at the break request: the
// prompt and echo of line entry and the error report use it.
void print_characters(Console& console, const Text& text);

// Keyboard and line entry.
Text poll_key(Console& console);
Text read_line(Console& console, const Text* prompt, bool question_mark);
double read_number(Console& console);
Text apply_value_rules(const Text& buffer);
double apply_number_rules(const Text& buffer);
// Stores a number as a 16-bit whole number: error 6 outside -32768 to 32767.
std::int16_t to_whole_number(double value);

// Delay.
// polling: the caller found no key and polls again after the delay (digit
// entry).
void delay_seconds(Console& console, double seconds, bool polling = false);

// Waits. The host sleeps in the kernel (or advances a virtual clock), never spins.
void wait_for_key(Console& console, bool honour_break);
void wait_until(Console& console, std::int64_t cycles, bool polling);
void pump_input(Console& console);

// The end of the program.
[[noreturn]] void end_program(Console& console, Outcome outcome = Outcome::ended);
// A pending break request acted on: the keys waiting are dropped and the run
// ends silently.
[[noreturn]] void honour_break(Console& console);
[[noreturn]] void report_fatal_error(Console& console, int number, int program_counter);

}  // namespace dodoveze
