// The entry point: takes the terminal over, runs the form, gives it back.
#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "host/real_host.h"
#include "script/run.h"
#include "sound/sound_output.h"
#include "terminal/terminal.h"

namespace {

using namespace dodoveze;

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

// The exit statuses, as the help and the man page list them.
constexpr int status_completed = 0;  // the run completed, or was declined with N
constexpr int status_stopped = 1;  // Ctrl+C, a failure report, or help that could not be written
constexpr int status_usage = 2;  // a usage error, or no terminal to run in
constexpr int status_signal_base = 128;  // + n when signal n ended it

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
    std::_Exit(status_signal_base + number);  // a signal whose default does not end the process
}

// A file name in a message holds what was typed as the last name: control
// characters in it must not reach the terminal as such.
std::string printable(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

constexpr const char* usage = "usage: dodoveze [-h | --help | -V | --version]";

constexpr const char* help =
    "Fills in an application for a node entry in the ZarvoMail network, in the\n"
    "terminal it is started from (at least 80x24), and writes the answers to\n"
    "<LASTNAME>.APP in the current directory. Ctrl+C stops the form; what was\n"
    "written stays.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 completed or declined, 1 stopped by Ctrl+C or a failure\n"
    "report, 2 a usage error or no terminal to run in, 128+n ended by signal n.\n"
    "See dodoveze(1).\n";

// Writes the help or the version to standard output; a write that fails
// (a full disk, a closed descriptor) is said on stderr, status 1.
int print_or_say_why(const std::string& text, const char* what) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status_completed;
    const int error = errno;
    std::fprintf(stderr, "dodoveze: cannot write the %s: %s\n", what, std::strerror(error));
    return status_stopped;
}

// A locale whose name asks for UTF-8 but is not installed: the terminal
// still speaks UTF-8, so the output does too.
void use_the_locales_character_set() {
    if (std::setlocale(LC_CTYPE, "") != nullptr) return;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') continue;
        std::string wanted = value;
        for (char& c : wanted)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (wanted.find("utf-8") != std::string::npos || wanted.find("utf8") != std::string::npos) {
            std::setlocale(LC_CTYPE, "C.UTF-8");
        }
        return;
    }
}

// Help and version are written before the standard descriptors are made good:
// a help written to a closed standard output must fail, not vanish into
// /dev/null. Anything else given is a usage error. A status when the program
// ends here.
std::optional<int> answer_the_arguments(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return print_or_say_why(std::string(usage) + "\n\n" + help, "help");
    }
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        return print_or_say_why(std::string("dodoveze ") + DODOVEZE_VERSION + "\n", "version");
    }
    open_missing_standard_descriptors();
    if (argc <= 1) return std::nullopt;
    // The word named is the one that is wrong: after a known option, the next.
    const bool known = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                       std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0;
    const char* wrong = known ? argv[2] : argv[1];
    if (!known && wrong[0] == '-') {
        std::fprintf(stderr, "dodoveze: unknown option '%s'\n", printable(wrong).c_str());
    } else {
        std::fprintf(stderr, "dodoveze: takes no arguments ('%s')\n", printable(wrong).c_str());
    }
    std::fprintf(stderr, "%s\n", usage);
    return status_usage;
}

// The whole run in the open terminal, then the terminal given back, what
// stood in the way said, and the sound let finish.
int run_the_form(Terminal& terminal) {
    const std::int64_t origin_ns = monotonic_ns();
    SoundOutputHandle sound = sound_output_to_start(origin_ns);
    RealHost host(origin_ns, &terminal, sound.get());
    auto run = std::make_unique<Run>(host);
    const Outcome outcome = run_program(*run);
    // The last screen and the terminal's own modes come back at once; the
    // tune's last notes may still be sounding meanwhile.
    if (const std::string why_not = close_terminal(terminal, run->console.screen); !why_not.empty())
        std::fprintf(stderr, "dodoveze: %s\n", why_not.c_str());
    if (!run->failure_cause.empty()) std::fprintf(stderr, "dodoveze: %s\n", printable(run->failure_cause).c_str());
    // A signal ends the process now, whatever the sound thread is doing
    // (it may still be opening its device); the sound server sees the
    // stream go with the process.
    if (const int signal_number = terminal_ending_signal(terminal)) end_by_signal(signal_number);
    const int status = outcome == Outcome::ended ? status_completed : status_stopped;
    if (!finish_sound_output(*sound, false)) {
        // The sound thread is held up in a device that does not answer.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = answer_the_arguments(argc, argv)) return *status;
    // The character set only: numbers are read the same in every locale.
    use_the_locales_character_set();
    OpenedTerminal opened = open_terminal();
    if (!opened.terminal) {
        std::fprintf(stderr, "dodoveze: %s\n", opened.why_not.c_str());
        return status_usage;
    }
    TerminalHandle terminal = std::move(opened.terminal);
    // Nothing a run throws should get this far; if it does, the terminal
    // is given back as it was before the program says so.
    try {
        return run_the_form(*terminal);
    } catch (const RunException& failure) {
        terminal.reset();
        std::fprintf(stderr, "dodoveze: %s\n", failure.what().c_str());
    } catch (const std::exception& failure) {
        terminal.reset();
        std::fprintf(stderr, "dodoveze: %s\n", failure.what());
    } catch (...) {
        terminal.reset();
        std::fprintf(stderr, "dodoveze: an unexpected failure\n");
    }
    return status_stopped;
}
