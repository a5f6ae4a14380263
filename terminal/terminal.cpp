#include "terminal/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "terminal/key_decoder.h"
#include "terminal/terminal_writer.h"

namespace dodoveze {

struct Terminal {
    int fd = -1;
    termios saved{};
    int wake_pipe[2] = {-1, -1};
    TerminalWriter writer;
    KeyDecoder decoder;
    int width = 80;
    int height = 25;
    bool showing_notice = false;
    bool hung_up = false;
    bool closed = false;
};

namespace {

// What a signal handler may touch: plain data, prepared in advance. Only one
// terminal is ever open in a process.
struct SignalState {
    int fd = -1;
    int wake_fd = -1;
    termios saved{};
    char restore[128] = {};
    volatile sig_atomic_t restore_length = 0;
    volatile sig_atomic_t stop = 0;
    volatile sig_atomic_t hang_up = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t restored = 0;
};
SignalState signal_state;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH};
constexpr int crash_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void write_all(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Sets the terminal's modes, again if a signal interrupts it. Safe in a
// signal handler.
void set_modes(int fd, const termios& modes, int when = TCSAFLUSH) {
    while (tcsetattr(fd, when, &modes) < 0 && errno == EINTR) {
    }
}

// Safe in a signal handler and safe to run twice.
void restore_from_signal_state() {
    if (signal_state.fd < 0 || signal_state.restored) return;
    signal_state.restored = 1;
    write_all(signal_state.fd, signal_state.restore, static_cast<std::size_t>(signal_state.restore_length));
    set_modes(signal_state.fd, signal_state.saved);
}

void on_ending_signal(int number) {
    const int saved_errno = errno;
    if (number == SIGWINCH) {
        signal_state.resized = 1;
    } else if (number == SIGHUP) {
        signal_state.hang_up = 1;
    } else {
        signal_state.stop = 1;
    }
    const char byte = 1;
    if (signal_state.wake_fd >= 0) (void)!::write(signal_state.wake_fd, &byte, 1);
    errno = saved_errno;
}

void on_crash_signal(int number) {
    restore_from_signal_state();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void prepare_restore(const Screen& screen) {
    const std::string bytes = restore_sequence(screen);
    if (bytes.size() > sizeof signal_state.restore) return;
    signal_state.restore_length = 0;
    std::memcpy(signal_state.restore, bytes.data(), bytes.size());
    signal_state.restore_length = static_cast<sig_atomic_t>(bytes.size());
}

void install_handlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_ending_signal;
    for (int number : ending_signals) sigaction(number, &action, nullptr);
    action.sa_handler = on_crash_signal;
    action.sa_flags = SA_RESETHAND;
    for (int number : crash_signals) sigaction(number, &action, nullptr);
}

void uninstall_handlers() {
    for (int number : ending_signals) std::signal(number, SIG_DFL);
    for (int number : crash_signals) std::signal(number, SIG_DFL);
}

void read_size(Terminal& terminal) {
    winsize size{};
    if (ioctl(terminal.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        terminal.width = size.ws_col;
        terminal.height = size.ws_row;
    }
}

// Writes all the bytes, or says it could not: a signal ending the run, or the
// terminal gone.
bool send(Terminal& terminal, const std::string& bytes) {
    if (bytes.empty()) return true;
    if (terminal.hung_up) return false;
    const char* data = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
        // A terminal that stops reading blocks this write in the kernel; a
        // signal that ends the run gets it out.
        const ssize_t n = ::write(terminal.fd, data, length);
        if (n < 0 && errno == EINTR) {
            if (signal_state.stop || signal_state.hang_up) return false;
            continue;
        }
        if (n <= 0) {
            terminal.hung_up = true;  // the terminal is gone: write nothing more to it
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Sends an update of the screen; if it did not all get there, the next one
// repaints from scratch.
void send_update(Terminal& terminal, const Screen& screen) {
    if (!send(terminal, render_update(terminal.writer, screen))) writer_forget(terminal.writer);
}

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t now_ms() { return monotonic_ns() / 1000000; }

}  // namespace

std::string size_notice(int width, int height) {
    return "dodoveze needs a terminal of at least 80 columns and 25 rows (this one is " + std::to_string(width) +
           "x" + std::to_string(height) + ")";
}

void TerminalDeleter::operator()(Terminal* terminal) const {
    if (terminal == nullptr) return;
    if (!terminal->closed) {
        restore_from_signal_state();
        uninstall_handlers();
    }
    if (terminal->fd >= 0) ::close(terminal->fd);
    for (int fd : terminal->wake_pipe) {
        if (fd >= 0) ::close(fd);
    }
    signal_state = SignalState{};
    delete terminal;
}

TerminalHandle open_terminal(std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "no terminal to run in (/dev/tty cannot be opened: " + std::string(std::strerror(errno)) + ")";
        return nullptr;
    }
    TerminalHandle terminal(new Terminal);
    terminal->fd = fd;
    if (tcgetattr(fd, &terminal->saved) != 0) {
        error = "/dev/tty is not a terminal";
        return nullptr;
    }
    if (pipe2(terminal->wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "cannot create a pipe";
        return nullptr;
    }
    termios raw = terminal->saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    signal_state.fd = fd;
    signal_state.wake_fd = terminal->wake_pipe[1];
    signal_state.saved = terminal->saved;
    signal_state.restored = 0;
    install_handlers();
    set_modes(fd, raw);

    terminal->writer.colors = color_mode_from_environment(std::getenv("TERM"), std::getenv("COLORTERM"));
    if (const char* delay = std::getenv("ESCDELAY")) {
        const long ms = std::strtol(delay, nullptr, 10);
        if (ms > 0 && ms < 10000) terminal->decoder.escape_delay_ms = ms;
    }
    read_size(*terminal);
    prepare_restore(Screen{});
    send(*terminal, start_sequence());
    return terminal;
}

void terminal_show(Terminal& terminal, const Screen& screen) {
    if (terminal.hung_up) return;
    if (signal_state.resized) {
        signal_state.resized = 0;
        read_size(terminal);
    }
    if (terminal.width < screen_columns || terminal.height < screen_rows) {
        if (!terminal.showing_notice) {
            // Wrapped by the terminal, so the whole notice shows however narrow it is.
            send(terminal, "\x1b[0m\x1b[2J\x1b[H\x1b[?7h" + size_notice(terminal.width, terminal.height) + "\x1b[?7l");
            terminal.showing_notice = true;
        }
        return;
    }
    if (terminal.showing_notice) {
        terminal.showing_notice = false;
        terminal.writer.shown_valid = false;
    }
    send_update(terminal, screen);
    prepare_restore(screen);
}

void terminal_read_keys(Terminal& terminal, Keyboard& keyboard) {
    std::vector<DecodedKey> keys;
    for (;;) {
        pollfd entry{terminal.fd, POLLIN, 0};
        if (terminal.hung_up || ::poll(&entry, 1, 0) <= 0) break;
        if (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            terminal.hung_up = true;
            break;
        }
        unsigned char bytes[256];
        const ssize_t n = ::read(terminal.fd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            terminal.hung_up = true;  // end of input, or the terminal failed
            break;
        }
        const std::int64_t now = now_ms();
        for (ssize_t i = 0; i < n; ++i) decoder_feed(terminal.decoder, bytes[i], now, keys);
    }
    decoder_timeout(terminal.decoder, now_ms(), keys);
    for (const DecodedKey& key : keys) keyboard.receive(key.key, key.is_break);
}

void terminal_wait(Terminal& terminal, std::int64_t deadline_ns) {
    if (terminal_pending_end(terminal) != Outcome::ended) return;
    std::int64_t deadline = deadline_ns;
    const std::int64_t escape = decoder_deadline(terminal.decoder);
    if (escape >= 0 && (deadline < 0 || escape * 1000000 < deadline)) deadline = escape * 1000000;
    timespec timeout{};
    timespec* timeout_pointer = nullptr;
    if (deadline >= 0) {
        std::int64_t remaining = deadline - monotonic_ns();
        if (remaining < 0) remaining = 0;
        timeout.tv_sec = remaining / 1000000000;
        timeout.tv_nsec = remaining % 1000000000;
        timeout_pointer = &timeout;
    }
    pollfd entries[2] = {{terminal.fd, POLLIN, 0}, {terminal.wake_pipe[0], POLLIN, 0}};
    ::ppoll(entries, 2, timeout_pointer, nullptr);
    if (entries[1].revents & POLLIN) {
        char drain[64];
        while (::read(terminal.wake_pipe[0], drain, sizeof drain) > 0) {
        }
    }
    if (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) terminal.hung_up = true;
}

Outcome terminal_pending_end(const Terminal& terminal) {
    if (terminal.hung_up || signal_state.hang_up) return Outcome::hang_up;
    if (signal_state.stop) return Outcome::stopped;
    return Outcome::ended;
}

void close_terminal(Terminal& terminal, const Screen& screen) {
    if (terminal.closed) return;
    terminal.closed = true;
    const bool alive = terminal_pending_end(terminal) != Outcome::hang_up;
    if (alive) {
        if (!terminal.showing_notice) send_update(terminal, screen);
        prepare_restore(screen);
        restore_from_signal_state();
    } else {
        signal_state.restored = 1;
        set_modes(terminal.fd, terminal.saved, TCSANOW);  // a terminal gone has no output to wait for
    }
    uninstall_handlers();
}

}  // namespace dodoveze
