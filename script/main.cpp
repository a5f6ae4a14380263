// The entry point: takes the terminal over, runs the form, gives it back.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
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

// A file name in a message holds what was typed as the last name: control
// characters in it must not reach the terminal as such.
std::string printable(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

constexpr const char* usage = "usage: dodoveze [--help | --version]";

constexpr const char* help =
    "Fills in an application for a node entry in the ZarvoMail network, in the\n"
    "terminal it is started from (at least 80x24), and writes the answers to\n"
    "<LASTNAME>.APP in the current directory. Ctrl+C stops the form; what was\n"
    "written stays.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 completed or declined, 1 stopped by Ctrl+C or a failure\n"
    "report, 2 a usage error or no terminal to run in, 128+n ended by signal n.\n"
    "See dodoveze(1).\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace dodoveze;
    open_missing_standard_descriptors();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s\n\n%s", usage, help);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("dodoveze %s\n", DODOVEZE_VERSION);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    // The character set only: numbers are read the same in every locale.
    std::setlocale(LC_CTYPE, "");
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
        if (!close_terminal(*terminal, run->console.screen, error))
            std::fprintf(stderr, "dodoveze: %s\n", error.c_str());
        if (!run->failure_cause.empty()) std::fprintf(stderr, "dodoveze: %s\n", printable(run->failure_cause).c_str());
        // A signal ends the process now, whatever the sound thread is doing
        // (it may still be opening its device); the sound server sees the
        // stream go with the process.
        if (const int signal_number = terminal_ending_signal(*terminal)) end_by_signal(signal_number);
        const int status = outcome == Outcome::ended ? 0 : 1;
        if (!finish_sound_output(*sound, false)) {
            // The sound thread is held up in a device that does not answer.
            std::fflush(nullptr);
            std::_Exit(status);
        }
        return status;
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
