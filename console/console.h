#pragma once
// One run's console: screen, keyboard, clock and tone queue, with an optional
// real terminal (and sound output) that only shows it. Headless runs have
// none and take their keys from a script.
#include "console/clock.h"
#include "console/keyboard_model.h"
#include "console/screen_model.h"
#include "console/text.h"
#include "console/tones.h"

namespace dodoveze {

struct Terminal;
struct SoundOutput;

struct Console {
    Screen screen;
    Keyboard keyboard;
    Clock clock;
    ToneQueue tones;
    KeyScript* script = nullptr;     // headless input
    Terminal* terminal = nullptr;    // real terminal input and output
    SoundOutput* sound = nullptr;    // real sound device
};

// How a run ended. The program ends by throwing EndOfRun, which the entry point
// catches; so every way out restores the terminal and tests can run whole runs.
enum class Outcome {
    ended,           // end_program: the tune's end, or N at the eligibility question
    break_request,   // Ctrl+Break honoured
    fatal_error,     // after the fatal report
    keys_exhausted,  // headless: the program waits for a key the script does not have
    stopped,         // SIGINT or SIGTERM from outside
    hang_up,         // the terminal went away
};

struct EndOfRun {
    Outcome outcome;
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
// entry), so a headless run with no keys left ends there instead of polling on.
void delay_seconds(Console& console, double seconds, bool polling = false);

// Waits. They sleep in the kernel (or advance the virtual clock), never spin.
void wait_for_key(Console& console, bool honour_break);
void wait_until(Console& console, std::int64_t cycles, bool polling);
void pump_input(Console& console);

// The end of the program.
[[noreturn]] void end_program(Console& console, Outcome outcome = Outcome::ended);
[[noreturn]] void report_fatal_error(Console& console, int number, int program_counter);

}  // namespace dodoveze
