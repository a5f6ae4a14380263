// The two ways the program itself ends: end_program and the fatal report.
#include <string>

#include "console/console.h"

namespace dodoveze {

void end_program(Console& console, Outcome outcome) {
    // Queued tones are heard to their end, except when the run is stopped
    // from outside or has lost its terminal: then it ends at once.
    if (outcome != Outcome::stopped && outcome != Outcome::hang_up) stop_tones_at_end(console);
    console.screen.cursor_visible = false;
    throw EndOfRun{outcome};
}

void report_fatal_error(Console& console, int number, int program_counter) {
    wait_for_tones(console);
    console.screen.attribute = make_attribute(7, 0);
    end_line(console);
    print_characters(console, "Error " + std::to_string(number));
    if (program_counter > 0) print_characters(console, " at pgm-ctr: " + std::to_string(program_counter));
    end_program(console, Outcome::fatal_error);
}

}  // namespace dodoveze
