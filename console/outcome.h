#pragma once
// How a run ended. The program ends by throwing EndOfRun, which the entry point
// catches; so every way out restores the terminal and tests can run whole runs.
// What a run throws derives from RunException, the one base the entry point
// catches should anything get past the flow.
#include <string>

namespace dodoveze {

struct RunException {
    virtual ~RunException() = default;
    virtual std::string what() const = 0;
};

enum class Outcome {
    ended,  // end_program: the tune's end, or N at the eligibility question
    break_request,  // Ctrl+Break honoured
    fatal_error,  // after the fatal report
    stopped,  // SIGINT or SIGTERM from outside
    hang_up,  // the terminal went away
};

// The run ends here, in this way.
struct EndOfRun : RunException {
    explicit EndOfRun(Outcome how) : outcome(how) {}
    std::string what() const override { return "the run ended"; }
    Outcome outcome;
};

}  // namespace dodoveze
