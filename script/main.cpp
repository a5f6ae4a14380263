// The entry point: takes the terminal over, runs the form, gives it back.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "host/real_host.h"
#include "script/run.h"
#include "sound/sound_output.h"
#include "terminal/terminal.h"

namespace {

// Standard input, output and error closed by whoever started us are opened
// on /dev/null, so that nothing opened later (the terminal, the application
// file) takes their numbers and receives what was meant for them.
void open_missing_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0) continue;
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// Ends the process by the signal that ended the run, so that the shell sees
// it (128 + its number); the terminal has been given back already.
[[noreturn]] void end_by_signal(int number) {
    std::fflush(nullptr);
    std::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(number);
    std::_Exit(128 + number);  // a signal whose default does not end the process
}

}  // namespace

int main() {
    using namespace dodoveze;
    open_missing_standard_descriptors();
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
        if (!close_terminal(*terminal, run->console.screen, error)) std::fprintf(stderr, "dodoveze: %s\n", error.c_str());
        const int signal_number = terminal_ending_signal(*terminal);
        finish_sound_output(*sound, signal_number != 0);
        if (signal_number != 0) end_by_signal(signal_number);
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
