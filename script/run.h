#pragma once
// Everything one run owns, created by the entry point and passed down: no
// global state, so tests can make as many runs as they like.
#include "appfile/text_files.h"
#include "console/console.h"
#include "appfile/answers.h"

namespace dodoveze {

struct Run {
    explicit Run(Host& host) : console(host) {}
    Console console;
    FileTable files;
    Answers answers;
    Text app_file_name;
    // Names the step being run, for the fatal report: see flow.cpp.
    int program_counter = 0;
    // What stood in the way of a failed step, when it is known: said on
    // stderr after the terminal is given back.
    std::string failure_cause;
};

// Runs the form from the first screen to the end; returns how it ended. The
// caller restores the terminal.
Outcome run_program(Run& run);

}  // namespace dodoveze
