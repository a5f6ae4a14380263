#pragma once
// The terminal's signals: what runs inside a signal handler, and the plain
// data it touches. Every function here marked "safe in a signal handler" and
// everything the handlers call keeps to these rules, which hold for the whole
// file: no allocation, no locks, no stdio, only async-signal-safe calls
// (write, tcsetattr, raise); only SignalState's fields are touched, and only
// by plain loads and stores of sig_atomic_t and a lock-free atomic. The
// restore bytes are prepared outside any handler, into the buffer not
// published, and then published by flipping an index.
#include <atomic>
#include <csignal>
#include <cstddef>
#include <termios.h>
#include <vector>

#include "console/screen_model.h"
#include "terminal/terminal_writer.h"

namespace dodoveze {

// What a signal handler may touch: plain data, prepared in advance. Only one
// terminal is ever open in a process. The restore bytes live in two buffers:
// a new version goes into the one not published, then the index flips, so a
// handler never reads a buffer being written.
struct SignalState {
    int fd = -1;
    int wake_fd = -1;
    termios saved{};
    char restore[2][160] = {};
    std::size_t restore_length[2] = {0, 0};
    std::atomic<int> published{0};
    volatile sig_atomic_t ending = 0;  // the first signal that ends the run
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t suspend = 0;  // SIGTSTP: give the terminal back and stop
    volatile sig_atomic_t continued = 0;  // SIGCONT: take the terminal again
    volatile sig_atomic_t restored = 0;
    struct sigaction previous[NSIG] = {};  // the actions ours replaced
    bool installed[NSIG] = {};
};

extern SignalState signal_state;

void reset_signal_state();
// Signals whose default ends the process.
std::vector<int> ending_signals();
// Those, with the window, continue and stop signals: the set held back
// while the terminal changes hands.
sigset_t ending_signal_set();
// Writes what the terminal takes without waiting. Safe in a signal handler.
void write_nonblocking(int fd, const char* data, std::size_t length);
// Sets the terminal's modes. Safe in a signal handler.
bool set_modes(int fd, const termios& modes);
// Writes the prepared restore bytes and sets the saved modes, once. Safe in a
// signal handler and safe to run twice.
void restore_from_signal_state();
// Prepares the bytes that give the terminal back with this screen shown.
void prepare_restore(const TerminalWriter& writer, const Screen& screen);
// The same for bytes made elsewhere (the size notice's own ending).
void publish_restore(const std::string& bytes);
void install_handlers(bool job_control);
// Puts back the actions that were there before ours.
void uninstall_handlers();
// Stops the process by SIGTSTP's default action; returns once continued.
void stop_the_process();

}  // namespace dodoveze
