#include "terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "console/monotonic_clock.h"
#include "terminal/key_decoder.h"
#include "terminal/output_pace.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_writer.h"
#include "terminal/terminfo.h"

namespace dodoveze {

struct Terminal {
    int fd = -1;
    termios saved{};
    termios raw{};
    int wake_pipe[2] = {-1, -1};
    TerminalWriter writer;
    KeyDecoder decoder;
    int width = 80;
    int height = 25;
    bool showing_notice = false;
    std::pair<int, int> notice_size{0, 0};  // the window it was drawn for
    bool hung_up = false;
    bool closed = false;
    bool taken_over = false;  // the modes have been changed: there is something to give back
    bool given_back = false;  // suspended: the shell has the terminal, nothing is to be done to it
    bool readable = true;  // the last wait saw input (or none has run yet)
    // Keys decoded from bytes already read that the full store had no room
    // for; they go in first, in the order typed.
    std::deque<DecodedKey> decoded;
    std::vector<DecodedKey> scratch;  // the keys of one byte, on their way
    std::array<unsigned char, 65536> input{};  // one read of the terminal
    bool job_control = false;  // Ctrl+Z suspends: the shell can bring us back
    // A blocked write waits for the terminal until this moment; -1: for as
    // long as nothing ends or suspends the run.
    std::int64_t write_deadline_ns = -1;
    OutputPace pace;
    int answers_seen = 0;  // the decoder's count of status answers already given to the pace
    bool reaction_due = true;  // keys came (or the terminal was taken over) since the last update
};

namespace {

std::int64_t now_ms() { return monotonic_ns() / 1000000; }

// A ppoll timeout that ends at a monotonic moment (at once if it has passed);
// null, to wait without end, for -1.
timespec* timeout_until(std::int64_t deadline_ns, timespec& timeout) {
    if (deadline_ns < 0) return nullptr;
    const std::int64_t remaining = std::max<std::int64_t>(0, deadline_ns - monotonic_ns());
    timeout.tv_sec = remaining / 1000000000;
    timeout.tv_nsec = remaining % 1000000000;
    return &timeout;
}

// How long a run that a signal ends may still spend on its last bytes.
constexpr std::int64_t ending_grace_ns = 50'000'000;
// The longest the end of a run, or a suspend, waits for the terminal's
// answers to status requests still out: on a far line they come late, and
// it waits as long as the line's answers have shown they take, up to the
// first; a terminal that has not answered yet is given the second.
constexpr std::int64_t answer_wait_at_end_ns = 4'000'000'000;
constexpr std::int64_t answer_wait_unknown_line_ns = 1'000'000'000;

void read_size(Terminal& terminal) {
    winsize size{};
    if (ioctl(terminal.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        terminal.width = size.ws_col;
        terminal.height = size.ws_row;
    }
}

void drain_wake_pipe(Terminal& terminal) {
    char drain[64];
    while (::read(terminal.wake_pipe[0], drain, sizeof drain) > 0) {
    }
}

bool interrupted() { return signal_state.ending != 0 || signal_state.suspend != 0; }

// Waits until the terminal takes more output. Gives up when a signal ends or
// suspends the run (a terminal that has stopped reading must not hold the
// program), at the write deadline, or when the terminal is gone.
bool wait_writable(Terminal& terminal) {
    for (;;) {
        if (terminal.write_deadline_ns >= 0 ? monotonic_ns() >= terminal.write_deadline_ns : interrupted()) {
            return false;
        }
        timespec timeout{};
        pollfd entries[2] = {{terminal.fd, POLLOUT, 0}, {terminal.wake_pipe[0], POLLIN, 0}};
        if (::ppoll(entries, 2, timeout_until(terminal.write_deadline_ns, timeout), nullptr) < 0 && errno != EINTR) {
            return false;
        }
        if (entries[1].revents & POLLIN) drain_wake_pipe(terminal);
        if (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            terminal.hung_up = true;
            return false;
        }
        if (entries[0].revents & POLLOUT) return true;
    }
}

// Writes all the bytes, or says it could not: the run ending or suspended
// while the terminal does not read, or the terminal gone.
bool send(Terminal& terminal, const std::string& bytes) {
    if (terminal.hung_up) return false;
    const char* data = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
        const ssize_t n = ::write(terminal.fd, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!wait_writable(terminal)) return false;
            continue;
        }
        terminal.hung_up = true;  // the terminal is gone: write nothing more to it
        return false;
    }
    return true;
}

bool keeps_keys_back(const Terminal& terminal) { return terminal.showing_notice; }

// The decoded keys of one byte: into the store when it is given and nothing
// waits before them, else behind the keys that wait.
void deliver(Terminal& terminal, Keyboard* keyboard) {
    for (DecodedKey& key : terminal.scratch) {
        if (keyboard != nullptr && terminal.decoded.empty() && !keeps_keys_back(terminal) &&
            (key.is_break || !keyboard->type_ahead.full())) {
            keyboard->receive(key.key, key.is_break);
            terminal.reaction_due = true;
        } else {
            terminal.decoded.push_back(std::move(key));
        }
    }
    terminal.scratch.clear();
}

// Tells the decoder until when answers are due, so that one arriving in
// pieces is still read as an answer.
void note_answers_due(Terminal& terminal) {
    const std::int64_t deadline = pace_answers_due_until(terminal.pace);
    terminal.decoder.answers_due_until_ms = deadline < 0 ? -1 : deadline / 1'000'000;
}

// Reads what the terminal has sent, at most `limit` bytes, once, and decodes
// it (with one reading of the clock); the terminal's status answers go to the
// pace. False when nothing more is there now (or the terminal is gone).
bool read_once(Terminal& terminal, Keyboard* keyboard, std::size_t limit) {
    note_answers_due(terminal);
    const std::size_t wanted = std::min(limit, terminal.input.size());
    ssize_t n = -1;
    do {
        n = ::read(terminal.fd, terminal.input.data(), wanted);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && errno == EAGAIN) {
        terminal.readable = false;  // all taken; the next wait says when more comes
        return false;
    }
    if (n <= 0) {
        terminal.hung_up = true;  // end of input, or the terminal failed
        return false;
    }
    const std::int64_t now = now_ms();
    const bool straight_in = keyboard != nullptr && !keeps_keys_back(terminal);
    for (ssize_t i = 0; i < n; ++i) {
        const unsigned char byte = terminal.input[static_cast<std::size_t>(i)];
        // Nothing may overtake keys that wait.
        if (straight_in && terminal.decoded.empty() && decoder_passes_through(terminal.decoder, byte) &&
            !keyboard->type_ahead.full()) {
            keyboard->type_ahead.push_code(byte);
            terminal.reaction_due = true;
            continue;
        }
        decoder_feed(terminal.decoder, byte, now, terminal.scratch);
        deliver(terminal, keyboard);
    }
    for (; terminal.answers_seen < terminal.decoder.status_answers; ++terminal.answers_seen)
        pace_answered(terminal.pace, monotonic_ns());
    if (static_cast<std::size_t>(n) < wanted) terminal.readable = false;
    return terminal.readable;
}

// A read of the terminal while an update or the end of the run waits for the
// terminal's answer: a few keys, kept for later.
constexpr std::size_t small_read = 256;

// Keys typed while the size notice shows, or read while an update waits for
// the terminal's answer, are kept up to this many.
constexpr std::size_t keys_kept_behind_notice = 4096;

// Sends an update of the screen, at the terminal's pace (paced): while the
// terminal has not answered for the last one, the update waits and merges
// into the next, unless it is the first reaction to keys; a request follows
// it. The last update of a run goes unpaced, with no request. If it did not
// all get there, the next one repaints from scratch.
void send_update(Terminal& terminal, const Screen& screen, bool paced) {
    if (paced) {
        OutputPace& pace = terminal.pace;
        pace_give_up_late(pace, monotonic_ns());
        if (!pace_may_send(pace, terminal.reaction_due) && terminal.readable &&
            terminal.decoded.size() < keys_kept_behind_notice) {
            read_once(terminal, nullptr, small_read);  // the answer may have come
        }
        if (!pace_may_send(pace, terminal.reaction_due)) {
            pace.held = true;
            return;
        }
    }
    std::string bytes = render_update(terminal.writer, screen);
    terminal.reaction_due = false;
    terminal.pace.held = false;
    if (bytes.empty()) return;
    const bool ask = paced && pace_wants_request(terminal.pace, bytes.size());
    if (ask) bytes += status_request;
    if (!send(terminal, bytes)) {
        writer_cut_short(terminal.writer);
        return;
    }
    pace_sent(terminal.pace, bytes.size(), ask, monotonic_ns());  // after the write, which may have waited
}

// Waits for the terminal's answers to the requests still out (and to those
// given up that may yet come), so that none reaches the shell after us;
// keys read meanwhile are kept. Until the deadline at most, if one is given.
void collect_answers(Terminal& terminal, std::int64_t deadline_ns = -1) {
    if (deadline_ns < 0) {
        deadline_ns =
            monotonic_ns() + (terminal.pace.answered_once ? answer_wait_at_end_ns : answer_wait_unknown_line_ns);
    }
    for (;;) {
        const std::int64_t now = monotonic_ns();
        pace_give_up_late(terminal.pace, now);  // a late one may still come, a lost one not
        const std::int64_t until = std::min(deadline_ns, pace_answers_due_until(terminal.pace));
        if (!pace_awaits_answers(terminal.pace, now) || terminal.hung_up || now >= until) return;
        if (read_once(terminal, nullptr, small_read)) continue;
        timespec timeout{};
        pollfd entry{terminal.fd, POLLIN, 0};
        const int ready = ::ppoll(&entry, 1, timeout_until(until, timeout), nullptr);
        // A stop or a continue ends no wait; a signal that ends the run does.
        if (ready < 0 && (errno != EINTR || signal_state.ending != 0)) return;
        // Past its time an answer is given up, and may still be looked for.
        terminal.readable = ready > 0;
    }
}

// Gives the terminal its own modes and look back: the last screen stays.
// Returns whether the modes were set.
bool give_back(Terminal& terminal) {
    if (!terminal.hung_up) {
        const int index = signal_state.published.load(std::memory_order_relaxed);
        send(terminal, std::string(signal_state.restore[index], signal_state.restore_length[index]));
    }
    signal_state.restored = 1;
    return set_modes(terminal.fd, terminal.saved);
}

// Takes the terminal over (again): raw modes, wrap off, cursor hidden, and a
// whole repaint at the next update.
void take_over(Terminal& terminal) {
    terminal.taken_over = true;
    decoder_resume(terminal.decoder, now_ms());
    set_modes(terminal.fd, terminal.raw);
    signal_state.restored = 0;
    // The terminal is asked at once whether it answers, and how fast.
    terminal.pace = pace_resumed(terminal.pace, monotonic_ns());
    terminal.answers_seen = terminal.decoder.status_answers;
    const std::string start = start_sequence() + (terminal.pace.answers ? status_request : "");
    if (send(terminal, start)) pace_sent(terminal.pace, start.size(), terminal.pace.answers, monotonic_ns());
    terminal.reaction_due = true;
    writer_forget(terminal.writer);
    terminal.showing_notice = false;
    signal_state.resized = 1;
}

// Whether this process is the terminal's foreground job, the one that may
// set its modes and write to it without being stopped.
// (One that cannot say is taken to be.)
bool in_foreground(const Terminal& terminal) {
    const pid_t group = tcgetpgrp(terminal.fd);
    return group < 0 || group == getpgrp();
}

// Continued while another job has the terminal (bg): waits, touching nothing,
// for the shell to give it to us (fg); false when a signal ends the run
// meanwhile, or one stops it again first.
bool wait_for_foreground(Terminal& terminal) {
    while (!in_foreground(terminal)) {
        if (signal_state.ending != 0 || signal_state.suspend) return false;
        // No signal says when the shell hands the terminal over (its fg may
        // send the continue before it does): it is looked at again, ten
        // times a second.
        pollfd wake{terminal.wake_pipe[0], POLLIN, 0};
        timespec tenth{0, 100'000'000};
        ::ppoll(&wake, 1, &tenth, nullptr);
        drain_wake_pipe(terminal);
    }
    return signal_state.ending == 0;
}

// Ctrl+Z or SIGTSTP: the terminal goes back to the shell, the program stops
// until it is continued, then takes the terminal back and repaints. Continued
// in the background (bg), it leaves the terminal alone and waits for the
// next continue; a signal that ends the run meanwhile (kill %1) ends it
// without touching the terminal again.
void suspend(Terminal& terminal) {
    signal_state.suspend = 0;
    if (in_foreground(terminal)) {
        collect_answers(terminal);
        terminal.write_deadline_ns = monotonic_ns() + ending_grace_ns;
        give_back(terminal);
        terminal.write_deadline_ns = -1;
    } else {
        // The shell took the terminal while we were stopped behind its back
        // (SIGSTOP, or a continue it never sent) and has its own modes on it:
        // writing there would draw over its prompt, setting the modes would
        // stop us for it, and fg would then only finish this stop.
        signal_state.restored = 1;
    }
    terminal.given_back = true;
    stop_the_process();
    while (!wait_for_foreground(terminal)) {
        if (signal_state.ending != 0) return;
        // Stopped again before taking the terminal back.
        signal_state.suspend = 0;
        stop_the_process();
    }
    signal_state.continued = 0;
    terminal.given_back = false;
    take_over(terminal);
}

}  // namespace

std::string size_notice(int width, int height) {
    const std::string words =
        "dodoveze needs 80x24; this window is " + std::to_string(width) + "x" + std::to_string(height) + ".";
    // Broken at the blanks to the window's width (a word longer than that
    // is cut), one line to a row.
    std::string lines;
    std::string line;
    std::size_t at = 0;
    const auto columns = static_cast<std::size_t>(std::max(width, 1));
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        std::string word = words.substr(at, end - at);
        at = end + 1;
        while (word.size() > columns) {
            if (!line.empty()) lines += line + "\r\n";
            line.clear();
            lines += word.substr(0, columns) + "\r\n";
            word.erase(0, columns);
        }
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines += line + "\r\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return lines + line;
}

namespace {

// Whether the console fits the window: 80x25, or 80x24 while its row 25
// holds only blanks on black and the cursor is elsewhere.
bool console_fits(const Terminal& terminal, const Screen& screen) {
    if (terminal.width < screen_columns || terminal.height < screen_rows - 1) return false;
    if (terminal.height >= screen_rows) return true;
    if (screen.row == screen_rows) return false;
    for (int c = 1; c <= screen_columns; ++c) {
        const Cell& cell = screen.at(screen_rows, c);
        if ((cell.code != ' ' && cell.code != 0) || background_of(cell.attribute) != 0) return false;
    }
    return true;
}

}  // namespace

void TerminalDeleter::operator()(Terminal* terminal) const {
    if (terminal == nullptr) return;
    if (terminal->taken_over && !terminal->closed && !terminal->given_back && in_foreground(*terminal)) {
        terminal->write_deadline_ns = monotonic_ns() + ending_grace_ns;
        give_back(*terminal);
        uninstall_handlers();
    }
    if (terminal->fd >= 0) ::close(terminal->fd);
    for (int fd : terminal->wake_pipe) {
        if (fd >= 0) ::close(fd);
    }
    signal_state.fd = signal_state.wake_fd = -1;
    delete terminal;
}

namespace {

// A terminal that cannot place the cursor cannot show the form; it is left
// exactly as it is. Its description decides; a type with none installed is
// taken to speak ANSI, as nearly every terminal does, unless it is known to be
// dumb. Empty when it can, else why not.
std::string why_it_cannot_address(const char* term, const TerminalDescription& description) {
    if (term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0 && std::strcmp(term, "unknown") != 0 &&
        description.ability != TerminalAbility::cannot_address) {
        return {};
    }
    return std::string("this terminal cannot place the cursor (") +
           (term == nullptr || term[0] == '\0' ? std::string("TERM is not set") : "TERM=" + std::string(term)) +
           "); run it in a terminal such as xterm, or set TERM to the terminal's type";
}

// The program's modes: raw, one byte at a time. With job control, the kernel
// turns the suspend key into SIGTSTP; the interrupt and quit keys stay keys
// (Ctrl+C is the break request), and what was typed before the suspend is
// kept.
termios raw_modes(const termios& saved, bool job_control) {
    termios raw = saved;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (job_control) {
        raw.c_lflag |= ISIG | NOFLSH;
        raw.c_cc[VINTR] = _POSIX_VDISABLE;
        raw.c_cc[VQUIT] = _POSIX_VDISABLE;
        if (raw.c_cc[VSUSP] == _POSIX_VDISABLE) raw.c_cc[VSUSP] = 0x1A;
    }
    return raw;
}

// What the environment says of the terminal: its colours (TERM, COLORTERM,
// NO_COLOR), whether its erase fills with the current background, the
// locale's character set, and how long a lone Esc waits (ESCDELAY, in
// milliseconds).
void read_environment(Terminal& terminal, const char* term, const TerminalDescription& description) {
    terminal.writer.colors =
        color_mode_from_environment(term, std::getenv("COLORTERM"), std::getenv("NO_COLOR"), description.colors);
    terminal.writer.erase_in_background = description.erases_in_background;
    terminal.writer.shift_cells = description.shifts_cells;
    terminal.writer.own_cursor = !description.underlines_in_colour && terminal.writer.colors != ColorMode::none;
    // A PC-ANSI terminal (a BBS terminal) shows CP437 bytes and sends its
    // keys as CP437, whatever the host's locale, and has the PC's 16 colours
    // (the bright ones through bold). Elsewhere a locale without UTF-8 is
    // shown plain ASCII and its keys are read in its character set.
    const bool pc_ansi = pc_ansi_terminal(term, description.line_drawing_in_cp437);
    if (pc_ansi && terminal.writer.colors == ColorMode::sixteen) terminal.writer.colors = ColorMode::eight;
    terminal.writer.charset = charset_from_environment(std::getenv("DODOVEZE_CHARSET"), pc_ansi, nl_langinfo(CODESET));
    switch (terminal.writer.charset) {
        case Charset::cp437: decoder_use_cp437(terminal.decoder); break;
        case Charset::utf8: terminal.decoder.utf8 = true; break;
        case Charset::ascii: decoder_use_locale(terminal.decoder); break;
    }
    if (const char* delay = std::getenv("ESCDELAY")) {
        const long ms = std::strtol(delay, nullptr, 10);
        if (ms > 0 && ms < 10000) terminal.decoder.escape_delay_ms = ms;
    }
}

// The signal handlers' view of this terminal, then the handlers.
void set_up_signals(const Terminal& terminal) {
    reset_signal_state();
    signal_state.fd = terminal.fd;
    signal_state.wake_fd = terminal.wake_pipe[1];
    signal_state.saved = terminal.saved;
    prepare_restore(terminal.writer, Screen{});
    install_handlers(terminal.job_control);
}

}  // namespace

OpenedTerminal open_terminal() {
    // Our own open file description: making it non-blocking leaves the
    // shell's descriptors as they are.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {nullptr,
                "no terminal to run in (/dev/tty cannot be opened: " + std::string(std::strerror(errno)) + ")"};
    }
    TerminalHandle terminal(new Terminal);
    terminal->fd = fd;
    if (tcgetattr(fd, &terminal->saved) != 0) {
        return {nullptr, "/dev/tty is not a terminal"};
    }
    const char* term = std::getenv("TERM");
    const TerminalDescription description = term != nullptr ? terminal_description(term) : TerminalDescription{};
    if (std::string why = why_it_cannot_address(term, description); !why.empty()) return {nullptr, why};
    if (pipe2(terminal->wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return {nullptr, std::string("cannot create the wake-up pipe: ") + std::strerror(errno)};
    }
    // A shell that does job control leaves SIGTSTP at its default; one that
    // does not ignores it, and Ctrl+Z then stays an ordinary key.
    struct sigaction tstp {};
    sigaction(SIGTSTP, nullptr, &tstp);
    terminal->job_control = tstp.sa_handler != SIG_IGN;
    terminal->raw = raw_modes(terminal->saved, terminal->job_control);
    set_up_signals(*terminal);
    read_environment(*terminal, term, description);
    take_over(*terminal);  // the first update reads the size
    return {std::move(terminal), {}};
}

void terminal_show(Terminal& terminal, const Screen& screen) {
    if (terminal.hung_up || signal_state.ending) return;
    if (signal_state.suspend) suspend(terminal);
    if (signal_state.continued) {
        // Stopped and continued from outside: the shell may have changed the
        // modes and written over the form. In the background, nothing is
        // done to the terminal until the shell gives it back.
        if (!wait_for_foreground(terminal)) return;
        signal_state.continued = 0;
        take_over(terminal);
    }
    if (signal_state.ending) return;
    if (signal_state.resized) {
        signal_state.resized = 0;
        read_size(terminal);
    }
    if (!console_fits(terminal, screen)) {
        // Worded and drawn afresh for every size it is shown at.
        if (!terminal.showing_notice || terminal.notice_size != std::pair{terminal.width, terminal.height}) {
            // The cursor hidden; keys typed meanwhile wait until the form shows.
            terminal.showing_notice =
                send(terminal, "\x1b[0m\x1b[2J\x1b[H\x1b[?25l" + size_notice(terminal.width, terminal.height));
            terminal.notice_size = {terminal.width, terminal.height};
            writer_forget(terminal.writer);
            // Ended while it shows, the shell's prompt starts below it.
            publish_restore("\x1b[0m\x1b[?25h\x1b[?7h\r\n");
        }
        return;
    }
    if (terminal.showing_notice) terminal.showing_notice = false;
    writer_fit_window(terminal.writer, terminal.width, terminal.height);
    if (writer_up_to_date(terminal.writer, screen)) return;  // shown already, restore bytes ready
    send_update(terminal, screen, true);
    prepare_restore(terminal.writer, screen);
}

namespace {

// Moves decoded keys into the store while it has room; false when some wait.
// Keys typed while the size notice shows wait until the form shows again; a
// break among them is acted on at once.
bool hand_over(Terminal& terminal, Keyboard& keyboard) {
    if (keeps_keys_back(terminal)) {
        auto& keys = terminal.decoded;
        for (auto key = keys.begin(); key != keys.end();) {
            if (!key->is_break) {
                ++key;
                continue;
            }
            keyboard.receive(key->key, true);
            terminal.reaction_due = true;
            key = keys.erase(key);
        }
        return false;
    }
    while (!terminal.decoded.empty()) {
        const DecodedKey& key = terminal.decoded.front();
        if (!key.is_break && keyboard.type_ahead.full()) return false;
        keyboard.receive(key.key, key.is_break);
        terminal.reaction_due = true;
        terminal.decoded.pop_front();
    }
    return true;
}

// Only as much is read as the store can take (no byte is less than a key),
// and only once it has room for a good block: the rest of a paste stays in
// the kernel's buffer meanwhile. Behind the notice, as many as are kept.
std::size_t read_limit(const Terminal& terminal, const Keyboard& keyboard) {
    if (keeps_keys_back(terminal)) {
        return terminal.decoded.size() < keys_kept_behind_notice ? keys_kept_behind_notice - terminal.decoded.size()
                                                                 : 0;
    }
    if (!terminal.decoded.empty()) return 0;
    const std::size_t room = KeyStore::capacity - keyboard.type_ahead.size();
    return room >= KeyStore::capacity / 4 ? room : 0;
}

}  // namespace

void terminal_read_keys(Terminal& terminal, Keyboard& keyboard) {
    note_answers_due(terminal);
    // As a paste's keys are taken one by one: nothing waits, nothing is to be read yet.
    if (terminal.decoded.empty() && decoder_deadline(terminal.decoder) < 0 &&
        (!terminal.readable || read_limit(terminal, keyboard) == 0)) {
        return;
    }
    hand_over(terminal, keyboard);
    for (std::size_t limit = read_limit(terminal, keyboard); limit > 0 && terminal.readable && !terminal.hung_up;
         limit = read_limit(terminal, keyboard)) {
        if (!read_once(terminal, &keyboard, limit)) break;
    }
    if (decoder_deadline(terminal.decoder) >= 0) {
        decoder_timeout(terminal.decoder, now_ms(), terminal.scratch);
        deliver(terminal, &keyboard);
    }
    hand_over(terminal, keyboard);
}

void terminal_wait(Terminal& terminal, std::int64_t deadline_ns, const Keyboard& keyboard) {
    if (terminal_pending_end(terminal) != Outcome::ended || signal_state.suspend || signal_state.continued) return;
    std::int64_t deadline = deadline_ns;
    auto sooner = [&](std::int64_t moment) {
        if (moment >= 0 && (deadline < 0 || moment < deadline)) deadline = moment;
    };
    note_answers_due(terminal);
    const std::int64_t escape = decoder_deadline(terminal.decoder);
    if (escape >= 0) sooner(escape * 1000000);
    // An update waits for the terminal's answer: it is read as soon as it
    // comes, and the update goes anyway once the answer is given up.
    const bool answer_awaited = terminal.pace.held && terminal.decoded.size() < keys_kept_behind_notice;
    if (terminal.pace.held) sooner(pace_deadline(terminal.pace));
    timespec timeout{};
    if (!keyboard.type_ahead.full() && !terminal.decoded.empty() && !keeps_keys_back(terminal)) {
        return;  // keys to take at once
    }
    // With no room for keys, input is not waited for (it would wake us at
    // once, again and again); a hang-up still is.
    const short input = read_limit(terminal, keyboard) > 0 || answer_awaited ? POLLIN : 0;
    pollfd entries[2] = {{terminal.fd, input, 0}, {terminal.wake_pipe[0], POLLIN, 0}};
    ::ppoll(entries, 2, timeout_until(deadline, timeout), nullptr);
    if (entries[1].revents & POLLIN) drain_wake_pipe(terminal);
    if (entries[0].revents & POLLIN) terminal.readable = true;
    if (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) terminal.hung_up = true;
}

Outcome terminal_pending_end(const Terminal& terminal) {
    if (terminal.hung_up || signal_state.ending == SIGHUP) return Outcome::hang_up;
    if (signal_state.ending != 0) return Outcome::stopped;
    return Outcome::ended;
}

int terminal_ending_signal(const Terminal& terminal) {
    if (signal_state.ending != 0) return signal_state.ending;
    return terminal.hung_up ? SIGHUP : 0;
}

std::string close_terminal(Terminal& terminal, const Screen& screen) {
    if (terminal.closed) return {};
    terminal.closed = true;
    if (terminal.given_back || !in_foreground(terminal)) {
        // Ended while suspended or in the background: the shell has the
        // terminal, and touching it would only stop us.
        uninstall_handlers();
        return {};
    }
    // A run that a signal ends spends at most a moment on its last bytes: the
    // terminal may have stopped reading. After SIGHUP the terminal is most
    // likely gone: one try, no waiting.
    auto limit_if_ending = [&] {
        if (signal_state.ending != 0 && terminal.write_deadline_ns < 0) {
            terminal.write_deadline_ns = monotonic_ns() + (signal_state.ending == SIGHUP ? 0 : ending_grace_ns);
        }
    };
    limit_if_ending();
    if (!terminal.showing_notice && signal_state.ending != SIGHUP) send_update(terminal, screen, false);
    // Behind the notice the notice's own ending stands.
    if (!terminal.showing_notice) prepare_restore(terminal.writer, screen);
    limit_if_ending();
    collect_answers(terminal, terminal.write_deadline_ns);
    // Signals wait while the modes and the handlers change hands; one that
    // came meanwhile then takes its default course on a restored terminal.
    const sigset_t endings = ending_signal_set();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &endings, &before);
    std::string why_not;
    if (!give_back(terminal))
        why_not = std::string("the terminal's modes could not be restored: ") + std::strerror(errno);
    tcflush(terminal.fd, TCIFLUSH);  // keys typed ahead and never taken stay out of the shell
    uninstall_handlers();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return why_not;
}

}  // namespace dodoveze
