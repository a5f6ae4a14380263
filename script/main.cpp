// The entry point: takes the terminal over, runs the form, gives it back.
#include <cstdio>
#include <memory>

#include "console/terminal.h"
#include "script/run.h"

int main() {
    using namespace dodoveze;
    std::string error;
    TerminalHandle terminal = open_terminal(error);
    if (!terminal) {
        std::fprintf(stderr, "dodoveze: %s\n", error.c_str());
        return 2;
    }
    auto run = std::make_unique<Run>();
    run->console.clock = make_real_clock();
    run->console.terminal = terminal.get();
    const Outcome outcome = run_program(*run);
    close_terminal(*terminal, run->console.screen);
    return outcome == Outcome::ended ? 0 : 1;
}
