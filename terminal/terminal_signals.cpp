#include "terminal/terminal_signals.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace dodoveze {

SignalState signal_state;
static_assert(std::atomic<int>::is_always_lock_free);

namespace {

// Faults: the terminal is restored from the handler itself, then the fault
// takes its default course.
constexpr int crash_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void on_signal(int number) {
    const int saved_errno = errno;
    if (number == SIGWINCH) {
        signal_state.resized = 1;
    } else if (number == SIGTSTP) {
        signal_state.suspend = 1;
    } else if (number == SIGCONT) {
        // A stop asked for before the continue is over with.
        signal_state.suspend = 0;
        signal_state.continued = 1;
    } else if (signal_state.ending == 0) {
        signal_state.ending = number;
    }
    const char byte = 1;
    if (signal_state.wake_fd >= 0) (void)!::write(signal_state.wake_fd, &byte, 1);
    errno = saved_errno;
}

void on_crash_signal(int number) {
    restore_from_signal_state();
    // The handler was installed to run once: the fault raised again now
    // takes its default course.
    std::raise(number);
}

// Installs the handler for a signal, unless it was ignored when we started
// (nohup, a shell's background job): a signal the user chose to ignore stays
// ignored.
void install(int number, void (*handler)(int), int flags) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    if (sigaction(number, &action, &signal_state.previous[number]) == 0) signal_state.installed[number] = true;
}

}  // namespace

void reset_signal_state() {
    signal_state.ending = 0;
    signal_state.resized = 0;
    signal_state.suspend = 0;
    signal_state.continued = 0;
    signal_state.restored = 0;
    signal_state.restore_length[0] = signal_state.restore_length[1] = 0;
    signal_state.published.store(0);
}

// Each ends the run, the terminal is restored, and the signal is raised
// again so the shell sees it.
std::vector<int> ending_signals() {
    std::vector<int> numbers = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,  SIGUSR2,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        numbers.push_back(number);
    return numbers;
}

void write_nonblocking(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Again if a signal interrupts it. Output already sent keeps the processing
// it was sent with, so nothing waits for the terminal to read it.
bool set_modes(int fd, const termios& modes) {
    int result;
    while ((result = tcsetattr(fd, TCSANOW, &modes)) < 0 && errno == EINTR) {
    }
    return result == 0;
}

void restore_from_signal_state() {
    if (signal_state.fd < 0 || signal_state.restored) return;
    signal_state.restored = 1;
    const int index = signal_state.published.load(std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_acquire);
    write_nonblocking(signal_state.fd, signal_state.restore[index], signal_state.restore_length[index]);
    set_modes(signal_state.fd, signal_state.saved);
}

void prepare_restore(const TerminalWriter& writer, const Screen& screen) {
    publish_restore(restore_sequence(writer, screen));
}

void publish_restore(const std::string& bytes) {
    const int next = 1 - signal_state.published.load(std::memory_order_relaxed);
    if (bytes.size() > sizeof signal_state.restore[next]) return;
    std::memcpy(signal_state.restore[next], bytes.data(), bytes.size());
    signal_state.restore_length[next] = bytes.size();
    std::atomic_signal_fence(std::memory_order_release);
    signal_state.published.store(next, std::memory_order_relaxed);
}

void install_handlers(bool job_control) {
    for (int number : ending_signals())
        install(number, on_signal, 0);
    for (int number : {SIGWINCH, SIGCONT})
        install(number, on_signal, 0);
    if (job_control) install(SIGTSTP, on_signal, 0);
    for (int number : crash_signals)
        install(number, on_crash_signal, SA_RESETHAND);
}

void uninstall_handlers() {
    for (int number = 1; number < NSIG; ++number) {
        if (!signal_state.installed[number]) continue;
        sigaction(number, &signal_state.previous[number], nullptr);
        signal_state.installed[number] = false;
    }
}

sigset_t ending_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : ending_signals())
        sigaddset(&set, number);
    for (int number : {SIGWINCH, SIGCONT, SIGTSTP})
        sigaddset(&set, number);
    return set;
}

// The signal is blocked while its action is the default one, so a SIGTSTP
// from outside in that moment joins ours as one stop, rather than stopping
// the process before ours does and ours then stopping it again at once
// after the continue.
void stop_the_process() {
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &tstp, &before);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    std::raise(SIGTSTP);  // pending until unblocked
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);  // stops here
    pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace dodoveze
