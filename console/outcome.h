#pragma once
// How a run ended. The program ends by throwing EndOfRun, which the entry point
// catches; so every way out restores the terminal and tests can run whole runs.
namespace dodoveze {

enum class Outcome {
    ended,  // end_program: the tune's end, or N at the eligibility question
    break_request,  // Ctrl+Break honoured
    fatal_error,  // after the fatal report
    stopped,  // SIGINT or SIGTERM from outside
    hang_up,  // the terminal went away
};

struct EndOfRun {
    Outcome outcome;
};

}  // namespace dodoveze
