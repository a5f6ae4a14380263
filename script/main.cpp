// The entry point: takes the terminal over, runs the form, gives it back.
#include <cstdio>
#include <memory>

#include "host/real_host.h"
#include "script/run.h"
#include "sound/sound_output.h"
#include "terminal/terminal.h"

int main() {
    using namespace dodoveze;
    std::string error;
    TerminalHandle terminal = open_terminal(error);
    if (!terminal) {
        std::fprintf(stderr, "dodoveze: %s\n", error.c_str());
        return 2;
    }
    try {
        const std::int64_t origin_ns = monotonic_ns();
        SoundOutputHandle sound = open_sound_output(origin_ns);
        RealHost host(origin_ns, terminal.get(), sound.get());
        auto run = std::make_unique<Run>(host);
        const Outcome outcome = run_program(*run);
        // The last screen and the terminal's own modes come back at once; the
        // tune's last notes may still be sounding meanwhile.
        close_terminal(*terminal, run->console.screen);
        finish_sound_output(*sound, outcome == Outcome::stopped || outcome == Outcome::hang_up);
        return outcome == Outcome::ended ? 0 : 1;
    } catch (const std::exception& failure) {
        terminal.reset();  // gives the terminal back as it was
        std::fprintf(stderr, "dodoveze: %s\n", failure.what());
        return 1;
    } catch (...) {
        terminal.reset();
        std::fprintf(stderr, "dodoveze: an unexpected failure\n");
        return 1;
    }
}
