#pragma once
// The real terminal: /dev/tty in raw mode, shown through the writer, read
// through the key decoder, restored on every way out.
#include <cstdint>
#include <memory>
#include <string>

#include "console/keyboard_model.h"
#include "console/outcome.h"
#include "console/screen_model.h"

namespace dodoveze {

struct Terminal;

struct TerminalDeleter {
    void operator()(Terminal* terminal) const;
};
using TerminalHandle = std::unique_ptr<Terminal, TerminalDeleter>;

// The terminal taken over, or why it could not be (it is then left as it was).
struct OpenedTerminal {
    TerminalHandle terminal;
    std::string why_not;
};
// Opens /dev/tty and takes it over.
OpenedTerminal open_terminal();
// Brings the terminal up to date with the screen (or shows the size notice).
void terminal_show(Terminal& terminal, const Screen& screen);
// Takes whatever the terminal has sent into the type-ahead store, without waiting.
void terminal_read_keys(Terminal& terminal, Keyboard& keyboard);
// Sleeps until input (if the store has room for it), a signal, or the
// monotonic deadline (-1: none).
void terminal_wait(Terminal& terminal, std::int64_t deadline_ns, const Keyboard& keyboard);
// stopped or hang_up when the run must end now; ended otherwise.
Outcome terminal_pending_end(const Terminal& terminal);
// The signal that ended the run (SIGHUP for a terminal gone), or 0.
int terminal_ending_signal(const Terminal& terminal);
// Leaves the last screen in place and gives the terminal back as it was.
// Returns why its modes could not be set back; empty when they were.
std::string close_terminal(Terminal& terminal, const Screen& screen);

// The size notice for a terminal smaller than 80x25.
std::string size_notice(int width, int height);

}  // namespace dodoveze
