// The built program in real pseudo-terminals: a private tmux server, as a
// user sees it, and forkpty children for the signals.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <regex>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "screens/title.h"
#include "tests/harness.h"
#include "tests/headless_host.h"
#include "tests/shell_output.h"
#include "tests/worked_example.h"

namespace {

using namespace std::chrono_literals;
using dodoveze::testing::TempDirectory;

// Every program started here sees the same terminal type and a UTF-8
// locale, whatever the machine's own settings; a test changes them itself.
[[maybe_unused]] const int test_environment = [] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("NO_COLOR");
    return 0;
}();

using dodoveze::testing::shell_output;

std::string read_text_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A tmux server of the test's own, on its own socket, killed afterwards.
struct Tmux {
    TempDirectory directory;
    std::string socket = directory.path + "/tmux.sock";

    std::string tmux(const std::string& arguments) {
        return shell_output("tmux -S " + socket + " " + arguments + " 2>&1");
    }
    void start(const std::string& command, int width = 80, int height = 25) {
        tmux("-f /dev/null new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " -c " +
             directory.path + " 'stty -a > before.txt; " + command +
             "; echo $? > status.txt; stty -a > after.tmp; mv after.tmp after.txt; sleep 600'");
    }
    std::string screen() { return tmux("capture-pane -p"); }
    bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit = 15000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return condition();
    }
    bool wait_for_text(const std::string& text) {
        return wait_for([&] { return screen().find(text) != std::string::npos; });
    }
    bool wait_for_exit() {
        return wait_for([&] { return directory.exists("after.txt"); });
    }
    // No program of the test is left running once its terminal has gone:
    // the hang-up ends it, wherever it was (stopped, in the background).
    ~Tmux() {
        const std::string pane = tmux("display -p '#{pane_pid}'");
        std::istringstream left(shell_output("ps -o pid=,comm= --ppid " + pane.substr(0, pane.find('\n')) +
                                             " 2>/dev/null | awk '$2 == \"dodoveze\" { print $1 }'"));
        tmux("kill-server");
        for (pid_t pid = 0; left >> pid;) {
            const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
            const auto ended = [&] {
                const std::string text = read_text_file(stat);
                return text.empty() || text.find(") Z ") != std::string::npos;
            };
            for (auto limit = std::chrono::steady_clock::now() + 5s;
                 !ended() && std::chrono::steady_clock::now() < limit;)
                std::this_thread::sleep_for(20ms);
            if (ended()) continue;
            ADD_FAILURE() << "a program of the test was left running: " << read_text_file(stat);
            ::kill(pid, SIGKILL);
        }
    }
};

// Whether any cell of the pane is underlined, as tmux reports the cells'
// attributes (colour parameters, 38;5;N and the like, skipped).
bool pane_has_underline(Tmux& t) {
    const std::string cells = t.tmux("capture-pane -p -e");
    static const std::regex sgr("\x1b\\[([0-9;:]*)m");
    for (auto at = std::sregex_iterator(cells.begin(), cells.end(), sgr); at != std::sregex_iterator(); ++at) {
        std::vector<int> numbers;
        std::stringstream parameters((*at)[1].str());
        for (std::string number; std::getline(parameters, number, ';');)
            numbers.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            if (numbers[k] == 38 || numbers[k] == 48 || numbers[k] == 58) {
                k += k + 1 < numbers.size() && numbers[k + 1] == 2 ? 4 : 2;
            } else if (numbers[k] == 4) {
                return true;
            }
        }
    }
    return false;
}

TEST(RealTerminal, TitleThenNLeavesAClearedScreenAndTheTerminalAsItWas) {
    Tmux t;
    t.start(DODOVEZE_BINARY);
    ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
    EXPECT_NE(t.screen().find("$    $    $"), std::string::npos);
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");
    t.tmux("send-keys x");
    ASSERT_TRUE(t.wait_for_text("Do you wish to continue? Y/N:")) << t.screen();
    std::this_thread::sleep_for(300ms);  // the sound device has been probed by now
    EXPECT_EQ(t.screen().find("ALSA"), std::string::npos) << "sound diagnostics must not reach the screen";
    EXPECT_EQ(t.screen().find("jack"), std::string::npos);
    t.tmux("send-keys q");  // a stray key changes nothing
    t.tmux("send-keys n");
    ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "0\n");
    EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
    const std::string screen = t.screen();
    EXPECT_EQ(screen.find("PRESS"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("$"), std::string::npos) << screen;
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");
    EXPECT_EQ(t.directory.listing(), "after.txt\nbefore.txt\nstatus.txt\ntmux.sock\n");
}

// The title screen at each of the border's five frames, as capture-pane
// prints it: a line a row, without the blanks at its end.
std::vector<std::string> title_frames_as_text() {
    dodoveze::testing::HeadlessHost host;
    dodoveze::Console console(host);
    dodoveze::draw_title_screen(console);
    const dodoveze::Text marquee = dodoveze::marquee_text();
    std::vector<std::string> frames;
    for (int frame = 1; frame <= 5; ++frame) {
        dodoveze::draw_marquee_frame(console, marquee, frame);
        std::string text;
        for (int r = 1; r <= dodoveze::screen_rows; ++r) {
            std::string line;
            for (int c = 1; c <= dodoveze::screen_columns; ++c) {
                const unsigned code = console.screen.at(r, c).code;
                line += code == 0 ? std::string_view(" ") : dodoveze::glyph_utf8(code);
            }
            text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
        }
        frames.push_back(text);
    }
    return frames;
}

TEST(RealTerminal, TheBorderRunsExactlyWhereRowsAreMovedAlongByInsertingAndDeletingCells) {
    // tmux's own type, which inserts and deletes cells, and one that does
    // not say it can: the border's rows are moved along or sent again, and
    // after a few seconds of frames the screen is a frame of the border
    // exactly (looked at until it is: a look can fall between two writes).
    const std::vector<std::string> frames = title_frames_as_text();
    for (const char* term : {"screen", "vt100"}) {
        Tmux t;
        t.start(std::string("TERM=") + term + " " + DODOVEZE_BINARY);
        ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
        // Twenty frames of the border, each sent from the one before.
        std::string last = t.screen();
        int moves = 0;
        ASSERT_TRUE(t.wait_for([&] {
            const std::string now = t.screen();
            moves += now != last;
            last = now;
            return moves >= 20;
        })) << term;
        EXPECT_TRUE(t.wait_for([&] {
            last = t.screen();
            return std::find(frames.begin(), frames.end(), last) != frames.end();
        })) << term
            << "\n"
            << last;
        t.tmux("send-keys x");
        ASSERT_TRUE(t.wait_for_text("Y/N:")) << t.screen();
        t.tmux("send-keys n");
        ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    }
}

TEST(RealTerminal, ArgumentsNeedNoTerminal) {
    const std::string usage = "usage: dodoveze [-h | --help | -V | --version]\n";
    struct Case {
        std::string arguments;
        std::string output;  // where standard output goes
        std::string out;
        std::string err;
        int status;
    };
    const Case cases[] = {
        {"--version", "", std::string("dodoveze ") + DODOVEZE_VERSION + "\n", "", 0},
        {"-V", "", std::string("dodoveze ") + DODOVEZE_VERSION + "\n", "", 0},
        {"--help", "", usage, "", 0},
        {"-h", "", usage, "", 0},
        {"--bogus", "", "", "dodoveze: unknown option '--bogus'\n" + usage, 2},
        {"--help extra", "", "", "dodoveze: takes no arguments ('extra')\n" + usage, 2},
        {"extra", "", "", "dodoveze: takes no arguments ('extra')\n" + usage, 2},
        // A help or version that cannot be written is a failure, said so.
        {"--help", ">/dev/full", "", "dodoveze: cannot write the help: No space left on device\n", 1},
        {"--version", ">&-", "", "dodoveze: cannot write the version: Bad file descriptor\n", 1},
    };
    for (const Case& c : cases) {
        TempDirectory directory;
        const std::string out = c.output.empty() ? ">" + directory.path + "/out" : c.output;
        const std::string command = std::string("setsid ") + DODOVEZE_BINARY + " " + c.arguments + " </dev/null " +
                                    out + " 2>" + directory.path + "/err; echo $?";
        EXPECT_EQ(shell_output(command), std::to_string(c.status) + "\n") << c.arguments << " " << c.output;
        if (c.output.empty()) {
            EXPECT_EQ(directory.read("out").substr(0, c.out.size()), c.out) << c.arguments;
        }
        EXPECT_EQ(directory.read("err"), c.err) << c.arguments << " " << c.output;
    }
}

TEST(RealTerminal, NoTerminalIsOneLineOnStderrAndStatusTwo) {
    const std::string output =
        shell_output(std::string("setsid ") + DODOVEZE_BINARY + " </dev/null 2>&1 >/dev/null; echo status=$?");
    EXPECT_NE(output.find("dodoveze: no terminal"), std::string::npos) << output;
    EXPECT_NE(output.find("status=2"), std::string::npos) << output;
}

// The programs started here get the signals' default actions, as from a
// terminal's shell, however the tests themselves were started (a background
// job of a script has SIGINT and SIGQUIT ignored); a test that ignores one
// does so around the start it means.
[[maybe_unused]] const bool signals_at_their_defaults = [] {
    for (const int number : {SIGINT, SIGQUIT})
        ::signal(number, SIG_DFL);
    return true;
}();

// The program in a pseudo-terminal of its own; the parent holds the master
// and, as a terminal does, answers its status requests.
struct PtyChild {
    int master = -1;
    pid_t pid = -1;
    termios before{};
    std::string seen;
    std::string tail;  // the end of what was read, where a request may have begun
    bool answering = true;
    // How the terminal in the middle answers: whole, in two pieces this far
    // apart, or only the first request; and whether it loses every so many.
    std::chrono::milliseconds split_by{0};
    bool only_first = false;
    int lose_every = 0;
    std::chrono::milliseconds delay_by{0};  // each answer whole, this much later
    int delay_from = 0;  // but those to the requests up to this one at once
    int requests = 0;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> later;  // bytes still to send

    // Takes bytes the program wrote: answers each status request in them.
    void take(const char* data, std::size_t length) {
        tail.append(data, length);
        for (std::size_t at = tail.find("\x1b[5n"); at != std::string::npos; at = tail.find("\x1b[5n", at + 1)) {
            if (!answering || (only_first && requests > 0)) continue;
            ++requests;
            if (lose_every > 0 && requests % lose_every == 0) continue;
            if (delay_by.count() > 0 && requests > delay_from) {
                send_later(delay_by, "\x1b[0n");
                continue;
            }
            if (split_by.count() == 0) {
                type("\x1b[0n");
                continue;
            }
            type("\x1b[0");
            send_later(split_by, "n");
        }
        tail.erase(0, tail.size() > 3 ? tail.size() - 3 : 0);
    }
    // Sends bytes this much later, and after everything sent later before them.
    void send_later(std::chrono::milliseconds delay, const std::string& bytes) {
        const auto at = std::chrono::steady_clock::now() + delay;
        later.emplace_back(later.empty() ? at : std::max(at, later.back().first), bytes);
    }
    // Types keys, as the terminal sends them: after the answers it has begun.
    void type(const std::string& keys) {
        if (later.empty()) {
            (void)!::write(master, keys.data(), keys.size());
        } else {
            later.emplace_back(later.back().first, keys);
        }
    }
    // Sends what is due of the answers' later pieces, in order.
    void send_due() {
        const auto now = std::chrono::steady_clock::now();
        while (!later.empty() && later.front().first <= now) {
            (void)!::write(master, later.front().second.data(), later.front().second.size());
            later.erase(later.begin());
        }
    }

    // Runs in `directory`, or in the test's own when it is empty, with the
    // environment changed as given (a null value unsets the variable).
    // from_shell: an interactive shell with job control runs there instead,
    // its lines read as the terminal's driver edits them; the test types
    // the program's name at its prompt.
    explicit PtyChild(const std::string& directory = "",
                      const std::vector<std::pair<std::string, const char*>>& environment = {},
                      bool from_shell = false) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        // The modes are read before the program can change them: read after
        // the fork, on a busy machine the program may have set its own first.
        int slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
        tcgetattr(master, &before);
        pid = ::fork();
        if (pid == 0) {
            ::close(master);
            if (::login_tty(slave) != 0) ::_exit(126);
            if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
            // A signal whose default dumps core (SIGQUIT, a fault) ends the
            // child at once instead of writing a core of a sanitizer's
            // address space.
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            for (const auto& [name, value] : environment) {
                if (value == nullptr) {
                    ::unsetenv(name.c_str());
                } else {
                    ::setenv(name.c_str(), value, 1);
                }
            }
            if (from_shell) {
                ::setenv("PS1", "shell> ", 1);
                ::execl("/bin/bash", "bash", "--norc", "--noprofile", "--noediting", "-i", static_cast<char*>(nullptr));
            }
            ::execl(DODOVEZE_BINARY, DODOVEZE_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(slave);
    }
    ~PtyChild() {
        if (held >= 0) ::close(held);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(master);
    }
    bool read_until(const std::string& text, std::chrono::milliseconds limit = 10000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            send_due();
            pollfd entry{master, POLLIN, 0};
            if (::poll(&entry, 1, later.empty() ? 20 : 2) > 0) {
                char buffer[8192];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) break;
                seen.append(buffer, static_cast<std::size_t>(n));
                take(buffer, static_cast<std::size_t>(n));
            }
        }
        return seen.find(text) != std::string::npos;
    }
    // Waits for the child; returns its wait status, or -1 after the limit.
    int wait(std::chrono::milliseconds limit = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                read_until("\x01", 100ms);  // what it wrote last may still be in the pty
                return status;
            }
            read_until("\x01", 10ms);  // keep draining the output
        }
        return -1;
    }
    // Holds the terminal open beside the program, so that what is sent to it
    // after the program has ended is still taken and echoed.
    int held = -1;
    void hold() { held = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }
    bool termios_restored() {
        termios now{};
        tcgetattr(master, &now);
        return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag;
    }
};

TEST(RealTerminal, EverySignalThatEndsTheRunRestoresTheTerminalAndEndsByThatSignal) {
    // Faults restore from their handler; the others end the run, restore, and
    // are raised again so that the shell sees 128 + the signal's number.
    const int signals[] = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT,  SIGPIPE,  SIGUSR1, SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGXCPU, SIGRTMIN, SIGRTMAX, SIGSEGV, SIGABRT};
    for (const int number : signals) {
        PtyChild child;
        ASSERT_TRUE(child.read_until("anykey")) << number;
        termios raw{};
        tcgetattr(child.master, &raw);
        EXPECT_EQ(raw.c_lflag & ICANON, 0u) << "raw mode while running";
        ::kill(child.pid, number);
        const int status = child.wait();
        ASSERT_NE(status, -1) << "still running after signal " << number;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << number << " gave status " << status;
        EXPECT_TRUE(child.termios_restored()) << number;
        // The terminal is still there, hang-up or not: wrap on, cursor shown.
        const std::size_t wrap = child.seen.rfind("\x1b[?7h");
        EXPECT_NE(wrap, std::string::npos) << "wrap on, signal " << number;
        EXPECT_NE(child.seen.find("\x1b[?25h"), std::string::npos) << "cursor shown, signal " << number;
    }
}

TEST(RealTerminal, CtrlCDuringTheBorderEndsTheRunSilently) {
    PtyChild child;
    ASSERT_TRUE(child.read_until("anykey"));
    (void)!::write(child.master, "\x03", 1);
    const int status = child.wait();
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(child.termios_restored());
}

TEST(RealTerminal, ClosingTheTerminalEndsTheRunAtOnce) {
    PtyChild child;
    ASSERT_TRUE(child.read_until("anykey"));
    (void)!::write(child.master, "x", 1);
    ASSERT_TRUE(child.read_until("Y/N:"));
    ::close(child.master);
    child.master = ::open("/dev/null", O_RDONLY);
    const int status = child.wait(1000ms);
    EXPECT_NE(status, -1) << "still running after its terminal went away";
}

}  // namespace

namespace {

// Bytes typed at the pane and not yet read by the program.
int unread_input(Tmux& t) {
    const std::string tty = t.tmux("display -p '#{pane_tty}'");
    const int fd = ::open(tty.substr(0, tty.size() - 1).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int bytes = -1;
    if (fd >= 0) ::ioctl(fd, FIONREAD, &bytes);
    if (fd >= 0) ::close(fd);
    return bytes;
}

TEST(RealTerminal, ASmallWindowShowsANoticeAndKeysWaitUntilTheFormShows) {
    Tmux t;
    t.start(DODOVEZE_BINARY, 70, 20);
    ASSERT_TRUE(t.wait_for_text("dodoveze needs 80x24; this window is 70x20.")) << t.screen();
    // Typed while the form cannot be seen: a key for the title, N for the question.
    t.tmux("send-keys Space n");
    ASSERT_TRUE(t.wait_for([&] { return unread_input(t) == 0; })) << "the program has read them";
    const std::string pane = t.tmux("display -p '#{pane_pid}'");
    const std::string pid = shell_output("pgrep -x -P " + pane.substr(0, pane.size() - 1) + " dodoveze");
    ASSERT_FALSE(pid.empty());
    ASSERT_TRUE(t.wait_for([&] {
        return read_text_file("/proc/" + pid.substr(0, pid.size() - 1) + "/wchan") == "do_sys_poll";
    })) << "and waits";
    EXPECT_FALSE(t.directory.exists("status.txt")) << "nothing was acted on out of sight";
    EXPECT_NE(t.screen().find("this window is 70x20"), std::string::npos) << t.screen();
    // The form shows, and the keys are taken in their turn: the run is declined.
    t.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "0\n");
    EXPECT_EQ(t.screen().find("needs 80x24"), std::string::npos);
}

TEST(RealTerminal, TheNoticeIsWordedToFitTheWindow) {
    struct Case {
        int width;
        int height;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {79, 24, {"dodoveze needs 80x24; this window is 79x24."}},
        {80, 23, {"dodoveze needs 80x24; this window is 80x23."}},
        {30, 20, {"dodoveze needs 80x24; this", "window is 30x20."}},
        {20, 12, {"dodoveze needs", "80x24; this window", "is 20x12."}},
    };
    for (const Case& c : cases) {
        Tmux t;
        t.start(DODOVEZE_BINARY, c.width, c.height);
        ASSERT_TRUE(t.wait_for_text(c.rows.back())) << t.screen();
        std::istringstream screen(t.screen());
        std::string row;
        for (const std::string& want : c.rows) {
            std::getline(screen, row);
            EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), want) << c.width << "x" << c.height;
        }
        EXPECT_EQ(t.tmux("display -p '#{cursor_flag}'"), "0\n") << "no cursor over the notice";
    }
}

TEST(RealTerminal, TheNoticeIsDrawnAfreshForEverySizeAndAnEndBehindItLeavesThePromptBelow) {
    Tmux t;
    t.start(std::string(DODOVEZE_BINARY) + "; echo \"[status $?]\"", 79, 24);
    ASSERT_TRUE(t.wait_for_text("this window is 79x24.")) << t.screen();
    for (const auto& [width, height, last] : {std::tuple{40, 20, "40x20."}, std::tuple{30, 12, "window is 30x12."}}) {
        t.tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
        ASSERT_TRUE(t.wait_for_text(last)) << t.screen();
        EXPECT_EQ(t.screen().find("79x24"), std::string::npos) << t.screen();
    }
    t.tmux("send-keys C-c");
    ASSERT_TRUE(t.wait_for_text("[status 1]")) << t.screen();
    std::istringstream screen(t.screen());
    std::vector<std::string> rows;
    for (std::string row; std::getline(screen, row);)
        rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "dodoveze needs 80x24; this");
    EXPECT_EQ(rows[1], "window is 30x12.");
    EXPECT_EQ(rows[2], "[status 1]") << "the prompt's line below the notice, not inside it";
}

}  // namespace

namespace {

// Types a worked-example answer: literal characters, with Enter for "\r".
void send_answer(Tmux& t, const std::string& answer) {
    std::string literal;
    for (char c : answer) {
        if (c == '\r') {
            if (!literal.empty()) t.tmux("send-keys -l -- '" + literal + "'");
            literal.clear();
            t.tmux("send-keys Enter");
        } else {
            literal += c;
        }
    }
    if (!literal.empty()) t.tmux("send-keys -l -- '" + literal + "'");
}

// A screen row as its characters, one a column.
std::vector<std::string> characters_of(const std::string& row) {
    std::vector<std::string> characters;
    for (const char byte : row) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 || characters.empty()) characters.emplace_back();
        characters.back() += byte;
    }
    return characters;
}

// The column (from 1) of the first text on a screen row that holds it, and
// that row (from 1); 0, 0 when no row does.
std::pair<int, int> place_of(const std::string& screen, const std::string& text) {
    std::istringstream rows(screen);
    std::string row;
    for (int r = 1; std::getline(rows, row); ++r) {
        const std::size_t at = row.find(text);
        if (at != std::string::npos) return {r, static_cast<int>(characters_of(row.substr(0, at)).size()) + 1};
    }
    return {0, 0};
}

// What a screen shows left and right of the console's columns, blanks left out.
std::string outside_console(const std::string& screen, int left, int width) {
    std::istringstream rows(screen);
    std::string row;
    std::string outside;
    while (std::getline(rows, row)) {
        const std::vector<std::string> characters = characters_of(row);
        for (std::size_t c = 0; c < characters.size(); ++c) {
            const bool inside = c >= static_cast<std::size_t>(left) && c < static_cast<std::size_t>(left + width);
            if (!inside && characters[c] != " ") outside += characters[c];
        }
    }
    return outside;
}

class RealTerminalWindow : public ::testing::TestWithParam<std::pair<int, int>> {};

INSTANTIATE_TEST_SUITE_P(RealTerminal, RealTerminalWindow,
                         ::testing::Values(std::pair{80, 25}, std::pair{80, 24}, std::pair{120, 40}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// In every window the form fits: 80x25, the common 80x24 (row 25 is never
// written) and a larger one, where the console is drawn in the middle.
// From the title, every answer of the worked example, up to the completion screen.
void answer_the_whole_form(Tmux& t) {
    t.tmux("send-keys Space");
    ASSERT_TRUE(t.wait_for_text("Y/N:"));
    t.tmux("send-keys y");
    for (const auto& page : dodoveze::testing::worked_example_pages()) {
        for (const std::string& answer : page)
            send_answer(t, answer);
    }
    ASSERT_TRUE(t.wait_for_text("Application Completed!!!")) << t.screen();
}

TEST_P(RealTerminalWindow, TheWorkedExampleTypedByAUser) {
    const auto [columns, rows] = GetParam();
    const int left = (columns - 80) / 2;
    const int top = rows > 25 ? (rows - 25) / 2 : 0;
    Tmux t;
    t.start(DODOVEZE_BINARY, columns, rows);
    ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
    // The border travels inside the console, nothing outside it.
    EXPECT_EQ(place_of(t.screen(), "PRESS anykey to start"), (std::pair{17 + top, 2 + left})) << t.screen();
    std::string title = t.screen();
    ASSERT_TRUE(t.wait_for([&] { return t.screen() != title; })) << "the border moves";
    title = t.screen();
    EXPECT_EQ(outside_console(title, left, 80), "") << title;
    answer_the_whole_form(t);
    if (HasFatalFailure()) return;
    EXPECT_EQ(t.screen().find("needs 80x24"), std::string::npos);
    EXPECT_EQ(outside_console(t.screen(), left, 80), "") << t.screen();
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");
    EXPECT_TRUE(t.directory.read("SMITH.APP") == dodoveze::testing::worked_example_file());
    t.tmux("send-keys x");
    // The tune plays for about 49 seconds, then the program ends by itself.
    ASSERT_TRUE(t.wait_for([&] { return t.directory.exists("after.txt"); }, 60000ms));
    EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "0\n");
    EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
    EXPECT_EQ(t.screen().find("Completed"), std::string::npos);
}

TEST(RealTerminal, InsideTmuxWithItsStatusLineTheWholeFormRuns) {
    // A tmux of its own, attached in an 80x25 terminal: its status line
    // leaves the program 80x24.
    Tmux t;
    const std::string inner = t.directory.path + "/inner.sock";
    // The inner tmux's server outlives the outer pane: it goes at the end, whatever happens.
    struct InnerServer {
        std::string socket;
        ~InnerServer() { shell_output("tmux -S " + socket + " kill-server 2>/dev/null"); }
    } inner_server{inner};
    t.start("tmux -S " + inner + " -f /dev/null new-session " + DODOVEZE_BINARY);
    ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
    const std::string screen = t.screen();
    EXPECT_EQ(screen.find("needs 80x24"), std::string::npos) << screen;
    EXPECT_NE(screen.substr(screen.rfind('\n', screen.size() - 2)).find("[0]"), std::string::npos)
        << "the inner tmux's status line is on the last row\n"
        << screen;
    answer_the_whole_form(t);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(t.directory.read("SMITH.APP") == dodoveze::testing::worked_example_file());
    t.tmux("send-keys C-c");
}

}  // namespace

namespace {

// Takes a run from its title through the worked example up to page `pages`.
void type_first_pages(Tmux& t, int pages) {
    ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
    t.tmux("send-keys Space");
    ASSERT_TRUE(t.wait_for_text("Y/N:"));
    t.tmux("send-keys y");
    for (int page = 0; page < pages; ++page) {
        for (const std::string& answer : dodoveze::testing::worked_example_pages()[static_cast<std::size_t>(page)]) {
            send_answer(t, answer);
        }
    }
}

// Starts a run and types the worked example up to page `pages`.
void start_and_type(Tmux& t, int pages) {
    t.start(DODOVEZE_BINARY);
    type_first_pages(t, pages);
}

int line_count(const std::string& file) {
    int lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2))
        ++lines;
    return lines;
}

TEST(RealTerminal, ALoneEscClearsTheAnswerWithoutWaitingForAnotherKey) {
    Tmux t;
    t.start(DODOVEZE_BINARY);
    type_first_pages(t, 0);
    send_answer(t, "Nightowl");
    ASSERT_TRUE(t.wait_for_text("Nightowl")) << t.screen();
    t.tmux("send-keys Escape");
    // Once the escape delay has passed with nothing after it, the Esc is a
    // key of its own: the answer goes at once.
    ASSERT_TRUE(t.wait_for([&] { return t.screen().find("Nightowl") == std::string::npos; })) << t.screen();
    send_answer(t, "Night Owl\r");
    EXPECT_TRUE(t.wait_for_text("NODE-ID prompt")) << t.screen();
}

TEST(RealTerminal, AWindowShrunkUnderTheFormAndEnlargedShowsTheFormAgain) {
    Tmux t;
    t.start(DODOVEZE_BINARY);
    type_first_pages(t, 0);
    send_answer(t, "Night");
    ASSERT_TRUE(t.wait_for_text("Night")) << t.screen();
    t.tmux("resize-window -x 60 -y 20");
    ASSERT_TRUE(t.wait_for_text("this window is 60x20.")) << t.screen();
    t.tmux("resize-window -x 80 -y 25");
    // The whole page again, the answer so far in it, and no notice left.
    ASSERT_TRUE(t.wait_for([&] {
        const std::string screen = t.screen();
        return screen.find("needs 80x24") == std::string::npos && screen.find("Night") != std::string::npos &&
               screen.find("NODE APPLICATION") != std::string::npos;
    })) << t.screen();
    send_answer(t, " Owl\r");
    EXPECT_TRUE(t.wait_for_text("NODE-ID prompt")) << t.screen();
}

TEST(RealTerminal, CtrlCBehindTheNoticeEndsTheRunAtOnceAndKeepsTheFile) {
    // Keys held while the form cannot be seen wait for it; Ctrl+C does not.
    Tmux t;
    start_and_type(t, 3);
    ASSERT_TRUE(t.wait_for([&] { return line_count(t.directory.read("SMITH.APP")) >= 1; })) << t.screen();
    t.tmux("resize-window -x 60 -y 20");
    ASSERT_TRUE(t.wait_for_text("this window is 60x20.")) << t.screen();
    send_answer(t, "1234");
    t.tmux("send-keys C-c");
    ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "1\n");
    const std::string file = t.directory.read("SMITH.APP");
    EXPECT_GE(line_count(file), 1);
    EXPECT_TRUE(file == dodoveze::testing::worked_example_file().substr(0, file.size())) << file;
}

TEST(RealTerminal, CtrlCDuringTheBoardNameKeepsLinesOneToFifteen) {
    Tmux t;
    start_and_type(t, 5);
    send_answer(t, "2175550142The Ni");
    ASSERT_TRUE(t.wait_for_text("? The Ni")) << t.screen();
    t.tmux("send-keys C-c");
    ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    const std::string file = t.directory.read("SMITH.APP");
    EXPECT_EQ(line_count(file), 15);
    EXPECT_TRUE(file == dodoveze::testing::worked_example_file().substr(0, file.size()));
    EXPECT_NE(t.screen().find("? The Ni"), std::string::npos) << "the screen stays as it was";
    EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
}

TEST(RealTerminal, AnAsteriskInTheLastNameIsReportedAndLeavesNoFile) {
    Tmux t;
    start_and_type(t, 2);
    send_answer(t, "013\rJohn\rSm*th\r");
    ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    const std::string screen = t.screen();
    EXPECT_NE(screen.find("\nError 64 at pgm-ctr: 3068 "), std::string::npos) << screen;  // on a fresh line
    EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "1\n") << "a failure report ends with status 1";
    EXPECT_EQ(t.directory.listing(), "after.txt\nbefore.txt\nstatus.txt\ntmux.sock\n");
    EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
}

TEST(RealTerminal, WhatStandsInTheWayIsNamedOnStderrAfterTheReport) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file as another user";
    Tmux t;
    ::chmod(t.directory.path.c_str(), 01777);
    // Another user's temporary file, as a user sharing the directory leaves it.
    ASSERT_EQ(std::system(("setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c 'echo x > " + t.directory.path +
                           "/ZARVO.TMP'")
                              .c_str()),
              0);
    start_and_type(t, 2);
    send_answer(t, "013\rJohn\rSmith\r");
    ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    const std::string screen = t.screen();
    const std::size_t report = screen.find("\nError 75 at pgm-ctr: 3061 ");
    ASSERT_NE(report, std::string::npos) << screen;
    // On the row below the report, once the terminal is given back.
    const std::size_t next_row = screen.find('\n', report + 1) + 1;
    EXPECT_EQ(screen.substr(next_row, screen.find('\n', next_row) - next_row),
              "dodoveze: ZARVO.TMP belongs to another user (nobody); remove it and run again")
        << screen;
    EXPECT_EQ(read_text_file(t.directory.path + "/ZARVO.TMP"), "x\n");
    EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "1\n");
}

TEST(RealTerminal, ClosingTheTerminalAtAKeyAnswerEndsTheProgramAndKeepsTheFile) {
    Tmux t;
    start_and_type(t, 6);
    send_answer(t, "1:2320/105\r\r");
    ASSERT_TRUE(t.wait_for_text("Are you a HUB? [Y/N]")) << t.screen();
    ASSERT_TRUE(t.wait_for([&] { return line_count(t.directory.read("SMITH.APP")) == 20; }));
    const std::string shell = t.tmux("display -p '#{pane_pid}'");
    const std::string program = shell_output("pgrep -P " + shell.substr(0, shell.size() - 1) + " dodoveze");
    ASSERT_FALSE(program.empty());
    const std::string proc = "/proc/" + program.substr(0, program.size() - 1);
    t.tmux("kill-server");
    // Gone, or a zombie that nobody has reaped since its shell went too.
    auto ended = [&] {
        const std::string stat = read_text_file(proc + "/stat");
        const std::size_t paren = stat.rfind(')');
        return stat.empty() || (paren != std::string::npos && stat.compare(paren + 2, 1, "Z") == 0);
    };
    EXPECT_TRUE(t.wait_for(ended, 1000ms)) << read_text_file(proc + "/stat");
    EXPECT_EQ(line_count(t.directory.read("SMITH.APP")), 20);
}

TEST(RealTerminal, SigtermWhileTheTunePlaysEndsItPromptly) {
    Tmux t;
    start_and_type(t, 10);
    ASSERT_TRUE(t.wait_for_text("Application Completed!!!")) << t.screen();
    t.tmux("send-keys x");
    std::this_thread::sleep_for(1500ms);
    ASSERT_FALSE(t.directory.exists("after.txt")) << "the tune is playing";
    const std::string shell = t.tmux("display -p '#{pane_pid}'");
    shell_output("pkill -TERM -P " + shell.substr(0, shell.size() - 1) + " dodoveze");
    ASSERT_TRUE(t.wait_for_exit()) << t.screen();
    EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
    EXPECT_TRUE(t.directory.read("SMITH.APP") == dodoveze::testing::worked_example_file());
}

}  // namespace

namespace {

long cpu_ticks_of(pid_t pid) {
    const std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stol(field);
    }
    return ticks;
}

// Waits for the child without reading its terminal; the wait status, or -1.
int wait_without_reading(PtyChild& child, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            return status;
        }
        std::this_thread::sleep_for(5ms);
    }
    return -1;
}

TEST(RealTerminal, ASignalIgnoredAtTheStartStaysIgnored) {
    // As nohup and a shell's trap '' leave them: the run goes on.
    for (const int number : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before {};
        ::sigaction(number, &ignore, &before);
        PtyChild child;
        ::sigaction(number, &before, nullptr);
        ASSERT_TRUE(child.read_until("anykey")) << number;
        ::kill(child.pid, number);
        (void)!::write(child.master, " ", 1);
        EXPECT_TRUE(child.read_until("Y/N:")) << "signal " << number << " ended the run";
    }
}

// Whether the program's main thread waits for the terminal to take its
// output: a ppoll with no timeout (every other wait of the title screen has
// the next frame's deadline).
bool waits_to_write(pid_t pid) {
    std::istringstream call(read_text_file("/proc/" + std::to_string(pid) + "/syscall"));
    long number = -1;
    std::string fds, count, timeout;
    call >> number >> fds >> count >> timeout;
    return number == SYS_ppoll && timeout == "0x0";
}

TEST(RealTerminal, ATerminalThatStopsReadingBlocksWithoutSpinningAndASignalStillEndsTheRun) {
    // 0: the terminal reads again and is brought up to date.
    for (const int number : {0, SIGTERM, SIGINT, SIGHUP}) {
        PtyChild child;
        // A terminal that does not answer status requests either: the
        // program gives up asking and writes on.
        child.answering = false;
        ASSERT_TRUE(child.read_until("anykey"));
        // Read nothing: the border fills the terminal's buffer and the
        // program then waits to write, however long that takes here.
        const auto limit = std::chrono::steady_clock::now() + 60s;
        while (!waits_to_write(child.pid) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(waits_to_write(child.pid)) << "the program never waited for the terminal";
        int queued = 0;
        ::ioctl(child.master, FIONREAD, &queued);
        EXPECT_GT(queued, 1000) << "the terminal's buffer is full";
        // A program that spins uses the whole 100 ticks of the second; the
        // margin leaves room for a loaded machine and a sanitizer build.
        const long before = cpu_ticks_of(child.pid);
        std::this_thread::sleep_for(1000ms);
        EXPECT_LE(cpu_ticks_of(child.pid) - before, 10) << "spun while the terminal did not read";
        if (number == 0) {
            (void)!::write(child.master, " ", 1);
            child.seen.clear();
            ASSERT_TRUE(child.read_until("Y/N:")) << "the screen is brought up to date once the terminal reads again";
            continue;
        }
        ::kill(child.pid, number);
        const int status = wait_without_reading(child, 1000ms);
        ASSERT_NE(status, -1) << "signal " << number << " did not end a run waiting to write";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << number;
        EXPECT_TRUE(child.termios_restored()) << number;
    }
}

// A slow line: reads what the program writes at most `bytes_per_second`, as
// a modem delivers it, answering status requests as a terminal does, until
// `enough` says so; false after the limit.
bool read_slowly(PtyChild& child, int bytes_per_second, const std::function<bool()>& enough,
                 std::chrono::seconds limit = 60s) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t taken = 0;
    while (!enough()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - start > limit) return false;
        const auto due =
            static_cast<std::size_t>(std::chrono::duration<double>(now - start).count() * bytes_per_second);
        if (due <= taken) {
            std::this_thread::sleep_for(2ms);
            continue;
        }
        pollfd entry{child.master, POLLIN, 0};
        if (::poll(&entry, 1, 5) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(child.master, buffer, std::min(sizeof buffer, due - taken));
        if (n <= 0) return false;
        taken += static_cast<std::size_t>(n);
        child.seen.append(buffer, static_cast<std::size_t>(n));
        child.take(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

TEST(RealTerminal, ATerminalsAnswersSplitOrLostNeverTypeAKeyOrFreezeTheScreen) {
    // Each answer in two pieces 0.1 s apart: the title stays until a key,
    // and nothing is typed by the answers.
    {
        PtyChild child;
        child.split_by = 100ms;
        ASSERT_TRUE(child.read_until("anykey")) << child.seen;
        EXPECT_FALSE(child.read_until("Y/N", 3000ms)) << "the answers typed a key";
        (void)!::write(child.master, " ", 1);
        EXPECT_TRUE(child.read_until("Y/N", 3000ms));
        EXPECT_FALSE(child.read_until("ALIAS", 1500ms)) << "the answers answered the question";
    }
    // Only the first request answered: the key's reaction comes about as
    // soon as behind a terminal that answers every one.
    auto key_to_question = [](bool only_first) {
        PtyChild child;
        child.only_first = only_first;
        EXPECT_TRUE(child.read_until("anykey")) << child.seen;
        child.read_until("\x01", 1500ms);  // a moment of border
        const std::size_t before = child.seen.size();
        const auto typed = std::chrono::steady_clock::now();
        (void)!::write(child.master, " ", 1);
        EXPECT_TRUE(child.read_until("Y/N", 20000ms));
        EXPECT_NE(child.seen.find("Y/N", before), std::string::npos);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
    };
    const double control = key_to_question(false);
    const double first_only = key_to_question(true);
    // The sanitizers' builds run the program several times slower than any
    // user's: there the figures are printed, not required.
#ifndef DODOVEZE_SANITIZED
    EXPECT_LT(first_only, control + 1.5) << "the control took " << control << " s";
#endif
    std::printf(
        "figures: Space to the question %.2f s behind a terminal that answers only the first request, "
        "%.2f s behind one that answers every one\n",
        first_only, control);
    // The whole form typed behind a terminal that splits its answers and
    // loses every third: the file is the worked example's, byte for byte.
    {
        TempDirectory directory;
        PtyChild child(directory.path);
        child.split_by = 100ms;
        child.lose_every = 3;
        ASSERT_TRUE(child.read_until("anykey")) << child.seen;
        child.type(" ");
        ASSERT_TRUE(child.read_until("Y/N"));
        child.type("y");
        for (const auto& page : dodoveze::testing::worked_example_pages()) {
            for (const std::string& answer : page) {
                child.type(answer);
                child.read_until("\x01", 50ms);
            }
        }
        EXPECT_TRUE(child.read_until("Application Completed!!!", 20000ms));
        EXPECT_TRUE(directory.read("SMITH.APP") == dodoveze::testing::worked_example_file())
            << directory.read("SMITH.APP");
    }
}

TEST(RealTerminal, OnADelayedLineNoAnswerReachesTheShellAfterTheEndOrASuspend) {
    // Every answer 0.3 s after its request, as on a far line. Whatever
    // comes after the program has given the terminal back is the shell's.
    auto settle = [](PtyChild& child) { child.read_until("\x01", 600ms); };  // answers still on their way arrive
    {
        PtyChild child;
        child.delay_by = 300ms;
        child.hold();
        // The first screen, its request out, and at once the key that ends the
        // run, typed before the request reached the terminal: it comes ahead
        // of the answer.
        ASSERT_TRUE(child.read_until("anykey"));
        (void)!::write(child.master, "\x03", 1);
        const int status = child.wait();
        ASSERT_NE(status, -1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        const std::size_t ended = child.seen.size();
        settle(child);
        // The terminal's driver, its modes given back, echoes what comes as ^[[0n.
        EXPECT_EQ(child.seen.find("[0n", ended), std::string::npos) << "an answer reached the shell after the end";
    }
    {
        // A line that turns slow (a loaded machine): answers at once, then
        // 1.4 s late, so that a request is given up and its answer comes
        // after the next request has gone.
        PtyChild child;
        child.delay_by = 1400ms;
        child.delay_from = 2;
        child.hold();
        ASSERT_TRUE(child.read_until("anykey"));
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (child.requests < 4 && std::chrono::steady_clock::now() < limit)
            child.read_until("\x01", 20ms);
        ASSERT_EQ(child.requests, 4) << "the request after the one given up";
        (void)!::write(child.master, "\x03", 1);
        const int status = child.wait(6000ms);
        ASSERT_NE(status, -1);
        const std::size_t ended = child.seen.size();
        child.read_until("\x01", 2000ms);
        EXPECT_EQ(child.seen.find("[0n", ended), std::string::npos) << "a late answer reached the shell after the end";
    }
    {
        TempDirectory directory;
        PtyChild child(directory.path, {}, true);
        child.delay_by = 300ms;
        ASSERT_TRUE(child.read_until("shell> ")) << child.seen;
        child.type(std::string(DODOVEZE_BINARY) + "\r");
        ASSERT_TRUE(child.read_until("anykey"));
        child.type(" y");
        ASSERT_TRUE(child.read_until("ALIAS:"));
        // A new page, its request out, and at once the suspend key.
        child.type("Night Owl\r");
        ASSERT_TRUE(child.read_until("NODE-ID prompt"));
        (void)!::write(child.master, "\x1a", 1);
        const std::size_t stopped = child.seen.size();
        ASSERT_TRUE(child.read_until("shell> ")) << child.seen.substr(stopped);
        settle(child);
        // The shell's line as the driver echoes it: an answer shows as ^[[0n.
        EXPECT_EQ(child.seen.find("[0n", stopped), std::string::npos) << child.seen.substr(stopped);
    }
}

TEST(RealTerminal, ASlowLineIsSentTheNewestScreenNeverABacklog) {
    // At 960 bytes a second the border alone would need four times the line;
    // held to the terminal's pace, what reaches the screen after a key is
    // at most the update already on the line and the key's own reaction.
    PtyChild child;
    ASSERT_TRUE(read_slowly(child, 960, [&] { return child.seen.find("anykey") != std::string::npos; }));
    const std::size_t title_shown = child.seen.size();
    // Three seconds of border, by the bytes the line has carried.
    ASSERT_TRUE(read_slowly(child, 960, [&] { return child.seen.size() >= title_shown + 2880; }));
    const std::size_t key_typed = child.seen.size();
    (void)!::write(child.master, " ", 1);
    ASSERT_TRUE(read_slowly(child, 960, [&] { return child.seen.find("Y/N:", key_typed) != std::string::npos; }));
    const std::size_t behind = child.seen.find("Y/N:", key_typed) - key_typed;
    EXPECT_LT(behind, 2048u) << "bytes the line carried after the key before its reaction";
}

}  // namespace

namespace {

// An interactive shell with job control (bash unless told) in the test's
// tmux, the program started from its prompt.
void start_from_interactive_shell(Tmux& t, const std::string& shell = "bash --norc --noprofile -i") {
    t.tmux("-f /dev/null new-session -d -x 80 -y 25 -c " + t.directory.path +
           " 'env -i PATH=/usr/bin:/bin TERM=screen PS1=\"shell> \" " + shell + "'");
    ASSERT_TRUE(t.wait_for_text("shell>")) << t.screen();
    t.tmux("send-keys -l 'stty -a > before.txt; " + std::string(DODOVEZE_BINARY) + "'");
    t.tmux("send-keys Enter");
}

// Types a command at the shell's prompt.
void type_command(Tmux& t, const std::string& command) {
    t.tmux("send-keys -l '" + command + "'");
    t.tmux("send-keys Enter");
}

// The program's processes under the tmux pane's shell, those that have
// ended and wait for the shell to collect them left out.
std::string programs_under_shell(Tmux& t) {
    const std::string shell = t.tmux("display -p '#{pane_pid}'");
    return shell_output("ps -o pid=,stat=,comm= --ppid " + shell.substr(0, shell.size() - 1) +
                        " | awk '$3 == \"dodoveze\" && $2 !~ /^Z/ { print $1 }'");
}

TEST(RealTerminal, KeysLeftInTheTerminalAtTheEndNeverReachTheShell) {
    // Started through sh, so that the interactive shell does not see the
    // program stopped and take the terminal: typed meanwhile, a command sits
    // in the terminal's queue, unread, until the program ends.
    Tmux t;
    t.tmux("-f /dev/null new-session -d -x 80 -y 25 -c " + t.directory.path +
           " 'env -i PATH=/usr/bin:/bin TERM=screen PS1=\"shell> \" bash --norc --noprofile -i'");
    ASSERT_TRUE(t.wait_for_text("shell>")) << t.screen();
    type_command(t, "sh -c " + std::string(DODOVEZE_BINARY));
    ASSERT_TRUE(t.wait_for_text("PRESS anykey")) << t.screen();
    const std::string pid =
        shell_output("pgrep -x dodoveze -s $(tmux -S " + t.directory.path + "/tmux.sock display -p '#{pane_pid}')");
    ASSERT_FALSE(pid.empty());
    const std::string program = pid.substr(0, pid.find('\n'));
    shell_output("kill -STOP " + program);
    type_command(t, "echo LEAK''ED");
    ASSERT_TRUE(t.wait_for([&] { return unread_input(t) > 0; })) << "the command waits in the terminal";
    shell_output("kill -TERM " + program + "; kill -CONT " + program);
    ASSERT_TRUE(t.wait_for_text("shell>")) << t.screen();
    type_command(t, "echo check''ed");
    ASSERT_TRUE(t.wait_for_text("\nchecked")) << t.screen();
    EXPECT_EQ(t.screen().find("\nLEAKED"), std::string::npos) << t.screen();
}

TEST(RealTerminal, ASuspendedRunEndsWhenItsJobIsKilledAndFreesItsFile) {
    // bash continues a stopped job it sends SIGTERM or SIGHUP; dash none;
    // a job sent another signal stays stopped, as any program does, until
    // the user continues it, and then ends at once.
    struct Case {
        std::string shell;
        std::string signal;
        bool continued_by_the_shell;
    };
    const std::string bash = "bash --norc --noprofile -i";
    const Case cases[] = {{bash, "TERM", true},       {bash, "INT", false},      {bash, "HUP", true},
                          {"dash -i", "TERM", false}, {"dash -i", "INT", false}, {"dash -i", "HUP", false}};
    for (const Case& c : cases) {
        Tmux t;
        start_from_interactive_shell(t, c.shell);
        type_first_pages(t, 3);
        ASSERT_TRUE(t.wait_for([&] { return line_count(t.directory.read("SMITH.APP")) == 8; })) << t.screen();
        t.tmux("send-keys C-z");
        ASSERT_TRUE(t.wait_for_text("Stopped")) << c.shell << "\n" << t.screen();
        type_command(t, "kill -" + c.signal + " %1");
        if (!c.continued_by_the_shell) type_command(t, "fg");
        // The job goes at once, without taking the terminal back: the shell
        // reports it and lists no job left.
        ASSERT_TRUE(t.wait_for([&] { return programs_under_shell(t).empty(); })) << c.shell << " " << c.signal << "\n"
                                                                                 << t.screen();
        // A busy shell may list the job before it has taken in its end:
        // asked again until it has, for as long as the other waits. Under
        // load bash can miss the end of a job that ends as it is continued
        // (a plain C program's too): it lists it stopped, an unreaped zombie,
        // until it next waits for a command, when it reaps every child that
        // has ended; so each ask runs one.
        std::string screen;
        std::string listing;
        for (int ask = 1; ask <= 20; ++ask) {
            const std::string marker = "jobs-listed-" + std::to_string(ask);
            type_command(t, "/bin/true; jobs; echo " + marker);
            ASSERT_TRUE(t.wait_for_text("\n" + marker)) << t.screen();
            screen = t.screen();
            const std::size_t asked = screen.rfind("true; jobs; echo " + marker);
            listing = asked == std::string::npos ? screen : screen.substr(asked);
            if (listing.find("Stopped") == std::string::npos) break;
        }
        EXPECT_EQ(screen.find("tty output"), std::string::npos) << c.shell << " " << c.signal << "\n" << screen;
        EXPECT_EQ(listing.find("Stopped"), std::string::npos) << c.shell << " " << c.signal << "\n" << screen;
        EXPECT_EQ(line_count(t.directory.read("SMITH.APP")), 8) << "the file keeps its lines";
        if (c.shell.rfind("bash", 0) != 0 || c.signal != "TERM") continue;
        // A new run with the same name is not kept out of the file.
        type_command(t, "clear; " + std::string(DODOVEZE_BINARY));
        type_first_pages(t, 3);
        ASSERT_TRUE(t.wait_for_text("ADDRESS")) << t.screen();
        EXPECT_EQ(t.screen().find("Error"), std::string::npos) << t.screen();
        t.tmux("send-keys C-c");
        ASSERT_TRUE(t.wait_for([&] { return programs_under_shell(t).empty(); }));
    }
}

TEST(RealTerminal, WhileItWaitsForTheDirectorysLockASignalCtrlCOrCtrlZIsActedOn) {
    enum class Way { sigterm, ctrl_c, ctrl_z };
    for (const Way way : {Way::sigterm, Way::ctrl_c, Way::ctrl_z}) {
        Tmux t;
        // Another program holds the lock on the directory.
        const int holder = ::open(t.directory.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        start_from_interactive_shell(t);
        type_first_pages(t, 3);
        ASSERT_TRUE(t.wait_for_text("last name: Smith")) << t.screen();
        const std::string pid = programs_under_shell(t);
        ASSERT_FALSE(pid.empty());
        if (way == Way::sigterm) ::kill(std::stoi(pid), SIGTERM);
        if (way == Way::ctrl_c) t.tmux("send-keys C-c");
        if (way == Way::ctrl_z) {
            t.tmux("send-keys C-z");
            ASSERT_TRUE(t.wait_for_text("Stopped")) << t.screen();
            ::close(holder);  // the other program is done meanwhile
            type_command(t, "fg");
            // The wait goes on where it was, and the file is named.
            ASSERT_TRUE(t.wait_for([&] { return line_count(t.directory.read("SMITH.APP")) == 8; })) << t.screen();
            t.tmux("send-keys C-c");
        }
        ASSERT_TRUE(t.wait_for_text("shell>")) << t.screen();
        type_command(t, "echo \"status: $?\"");
        const std::string status = way == Way::sigterm ? "status: 143" : "status: 1";
        EXPECT_TRUE(t.wait_for_text(status)) << t.screen();
        EXPECT_EQ(t.screen().find("Error 70"), std::string::npos) << "ended before the wait gave up\n" << t.screen();
        if (way != Way::ctrl_z) {
            EXPECT_EQ(t.directory.exists("SMITH.APP"), false);
            ::close(holder);
        }
    }
}

// Starts the program from an interactive shell and takes it to the
// eligibility question; its process (0 when it is not there).
pid_t start_at_the_question(Tmux& t) {
    start_from_interactive_shell(t);
    EXPECT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
    t.tmux("send-keys Space");
    EXPECT_TRUE(t.wait_for_text("Y/N:"));
    const std::string listed = programs_under_shell(t);
    if (listed.empty()) ADD_FAILURE() << "no program under the shell";
    return listed.empty() ? 0 : std::stoi(listed);
}

TEST(RealTerminal, ContinuedInTheBackgroundItWaitsUntilFg) {
    // Stopped by its own suspend or by a stop it never sees (SIGSTOP), then
    // continued with bg; stopped again there, it goes on waiting, stopped,
    // touching nothing: one fg brings it back.
    struct Case {
        bool by_sigstop;
        bool stopped_again_in_background;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, true}}) {
        Tmux t;
        const pid_t pid = start_at_the_question(t);
        ASSERT_GT(pid, 0);
        const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
        if (c.by_sigstop) {
            ::kill(pid, SIGSTOP);
        } else {
            t.tmux("send-keys C-z");
        }
        ASSERT_TRUE(t.wait_for_text("Stopped")) << t.screen();
        type_command(t, "bg; echo bg-done");
        ASSERT_TRUE(t.wait_for_text("\nbg-done")) << t.screen();
        // Running in the background, it neither takes the terminal nor is stopped for trying.
        ASSERT_TRUE(t.wait_for([&] { return read_text_file(stat).find(") S ") != std::string::npos; }))
            << "it waits, asleep";
        if (c.stopped_again_in_background) {
            type_command(t, "kill -TSTP %1");
            ASSERT_TRUE(t.wait_for([&] { return read_text_file(stat).find(") T ") != std::string::npos; }));
        }
        type_command(t, "echo still-the-shell");
        ASSERT_TRUE(t.wait_for_text("\nstill-the-shell")) << t.screen();
        EXPECT_EQ(t.screen().find("tty output"), std::string::npos) << t.screen();
        type_command(t, "fg");
        ASSERT_TRUE(t.wait_for([&] {
            const std::string screen = t.screen();
            return screen.find("Y/N:") != std::string::npos && screen.find("still-the-shell") == std::string::npos;
        })) << c.by_sigstop
            << c.stopped_again_in_background << "\n"
            << t.screen();
        t.tmux("send-keys y");
        ASSERT_TRUE(t.wait_for_text("ALIAS")) << t.screen();
        t.tmux("send-keys C-c");
        ASSERT_TRUE(t.wait_for([&] { return programs_under_shell(t).empty(); }));
    }
}

// How many times a process's main thread has been switched to or from: a
// stopped process that is continued runs, and the count grows.
long context_switches(pid_t pid) {
    std::istringstream status(read_text_file("/proc/" + std::to_string(pid) + "/status"));
    long total = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

TEST(RealTerminal, AStormOfStopsAndContinuesLeavesFgWorking) {
    Tmux t;
    const pid_t pid = start_at_the_question(t);
    ASSERT_GT(pid, 0);
    for (int round = 0; round < 100; ++round) {
        // From outside, a burst of stops and continues, the last a stop.
        for (int i = 0; i < 30; ++i) {
            ::kill(pid, SIGTSTP);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            ::kill(pid, SIGCONT);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ::kill(pid, SIGTSTP);
        // Stopped, as the kernel sees it (the shell says so only at its next
        // prompt when the job was last continued from outside).
        ASSERT_TRUE(t.wait_for([&] {
            const std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
            return stat.find(") T ") != std::string::npos;
        })) << round
            << "\n"
            << t.screen();
        // bash's view of the job can be behind the kernel's after such a
        // storm: its fg may send no continue (it takes the job for running)
        // or take a stop already over for a new one and the terminal back
        // at once, and say "Stopped" while the program waits, running, for
        // the terminal. Then fg is typed again, as a user would; a program
        // that ran and stopped again fails.
        for (int ask = 1;; ++ask) {
            const long switches = context_switches(pid);
            // No Y or N in what is typed: should it reach the program (the
            // terminal still its own), it must not answer the question.
            const std::string returned = "fg-back-" + std::to_string(ask);
            type_command(t, "clear; fg; echo " + returned + " status $?");
            bool running = false;
            ASSERT_TRUE(t.wait_for([&] {
                const std::string screen = t.screen();
                running = screen.find("Y/N:") != std::string::npos && screen.find("Stopped") == std::string::npos;
                // The marker on a line of its own (it may be the top one).
                return running || ("\n" + screen).find("\n" + returned) != std::string::npos;
            })) << round
                << "\n"
                << t.screen();
            if (running) break;
            const bool stopped =
                read_text_file("/proc/" + std::to_string(pid) + "/stat").find(") T ") != std::string::npos;
            ASSERT_FALSE(stopped && context_switches(pid) != switches)
                << round << ": fg continued it and it stopped again\n"
                << t.screen();
            ASSERT_LT(ask, 3) << round << "\n" << t.screen();
        }
        // It runs again: its state is not stopped.
        ASSERT_TRUE(t.wait_for([&] {
            const std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
            return stat.find(") T ") == std::string::npos;
        })) << round;
    }
    t.tmux("send-keys y");
    ASSERT_TRUE(t.wait_for_text("ALIAS")) << t.screen();
    t.tmux("send-keys C-c");
    ASSERT_TRUE(t.wait_for([&] { return programs_under_shell(t).empty(); }));
}

TEST(RealTerminal, SuspendedFromAJobControlShellAndBroughtBackWithFg) {
    // The suspend key through the terminal, and SIGTSTP sent from outside.
    for (const bool by_key : {true, false}) {
        Tmux t;
        start_from_interactive_shell(t);
        type_first_pages(t, 3);
        send_answer(t, "1234 Exa");
        ASSERT_TRUE(t.wait_for_text("1234 Exa")) << t.screen();
        const std::string flags_running = t.tmux("display -p '#{cursor_flag}#{wrap_flag}'");
        EXPECT_EQ(flags_running, "00\n") << "wrap off while the program runs, the terminal's cursor hidden";
        EXPECT_TRUE(pane_has_underline(t)) << "the console's cursor drawn at the entry";
        if (by_key) {
            t.tmux("send-keys C-z");
        } else {
            const std::string shell = t.tmux("display -p '#{pane_pid}'");
            shell_output("pkill -TSTP -x -P " + shell.substr(0, shell.size() - 1) + " dodoveze");
        }
        ASSERT_TRUE(t.wait_for_text("Stopped")) << t.screen();
        EXPECT_EQ(t.tmux("display -p '#{cursor_flag}#{wrap_flag}'"), "11\n")
            << "cursor shown and wrap on while suspended";
        EXPECT_FALSE(pane_has_underline(t)) << "no drawn cursor left on the screen while suspended";
        t.tmux("send-keys -l 'stty -a > during.txt'");
        t.tmux("send-keys Enter");
        ASSERT_TRUE(t.wait_for([&] { return t.directory.read("during.txt").find("-extproc") != std::string::npos; }));
        EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/during.txt"))
            << "the shell has its own modes while the program is stopped";
        t.tmux("send-keys -l fg");
        t.tmux("send-keys Enter");
        // The whole page comes back, the shell's lines painted over.
        ASSERT_TRUE(t.wait_for([&] {
            const std::string screen = t.screen();
            return screen.find("Stopped") == std::string::npos && screen.find("1234 Exa") != std::string::npos &&
                   screen.find("What is your ADDRESS") != std::string::npos;
        })) << t.screen();
        EXPECT_EQ(t.tmux("display -p '#{cursor_flag}#{wrap_flag}'"), flags_running) << "the program's terminal again";
        // Keys go on where they left off: raw, Enter as Enter.
        send_answer(t, "mple Rd.\r");
        ASSERT_TRUE(t.wait_for([&] { return line_count(t.directory.read("SMITH.APP")) == 9; }));
        // A second suspend gives the terminal back as the first did.
        t.tmux("send-keys C-z");
        ASSERT_TRUE(t.wait_for([&] { return t.screen().find("Stopped") != std::string::npos; })) << t.screen();
        EXPECT_EQ(t.tmux("display -p '#{cursor_flag}#{wrap_flag}'"), "11\n") << "the second suspend";
        type_command(t, "fg");
        ASSERT_TRUE(t.wait_for([&] { return t.screen().find("Stopped") == std::string::npos; })) << t.screen();
        t.tmux("send-keys C-c");
        ASSERT_TRUE(t.wait_for_text("shell>")) << t.screen();
        t.tmux("send-keys -l 'echo \"status: $?\"'");
        t.tmux("send-keys Enter");
        EXPECT_TRUE(t.wait_for_text("status: 1")) << t.screen();
        const std::string file = t.directory.read("SMITH.APP");
        EXPECT_EQ(line_count(file), 9);
        EXPECT_TRUE(file == dodoveze::testing::worked_example_file().substr(0, file.size())) << file;
    }
}

}  // namespace

namespace {

// Sends bytes to the program exactly as given, as a terminal would.
void send_raw(Tmux& t, const std::string& bytes) {
    std::string hex;
    char two[4];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, " %02x", c);
        hex += two;
    }
    t.tmux("send-keys -H" + hex);
}

TEST(RealTerminal, RepliesOfTheTerminalAreNotTypedIntoAnswers) {
    Tmux t;
    start_and_type(t, 0);
    ASSERT_TRUE(t.wait_for_text("ENTER Sysop ALIAS:")) << t.screen();
    send_raw(t, "Ni\x1b]11;rgb:0000/0000/0000\x1b\\ght\x1b[M !!\x1bP1$r0m\x1b\\ Owl\x1b[<0;3;4M\x1b[I\x1b[?62;22c\r");
    for (int page = 1; page < 3; ++page) {
        for (const std::string& answer : dodoveze::testing::worked_example_pages()[static_cast<std::size_t>(page)]) {
            send_answer(t, answer);
        }
    }
    ASSERT_TRUE(t.wait_for([&] { return line_count(t.directory.read("SMITH.APP")) >= 8; })) << t.screen();
    EXPECT_TRUE(t.directory.read("SMITH.APP") ==
                dodoveze::testing::worked_example_file().substr(0, t.directory.read("SMITH.APP").size()))
        << t.directory.read("SMITH.APP");
}

TEST(RealTerminal, StartedWithStandardDescriptorsClosed) {
    for (const std::string closed : {"2>&-", "0<&- 1>&- 2>&-"}) {
        Tmux t;
        t.start(std::string(DODOVEZE_BINARY) + " " + closed);
        ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << closed << t.screen();
        t.tmux("send-keys x");
        ASSERT_TRUE(t.wait_for_text("Y/N:")) << closed;
        t.tmux("send-keys n");
        ASSERT_TRUE(t.wait_for_exit()) << closed << t.screen();
        EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "0\n") << closed;
        EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
        EXPECT_EQ(t.tmux("display -p '#{cursor_flag}#{wrap_flag}'"), "11\n") << closed;
    }
}

}  // namespace

namespace {

TEST(RealTerminal, TwoCopiesInOneDirectoryNeverMixTheirFiles) {
    // Both copies press Enter after the last name at the same moment.
    for (const bool same_name : {true, false}) {
        for (int trial = 0; trial < 15; ++trial) {
            TempDirectory directory;
            PtyChild first(directory.path);
            PtyChild second(directory.path);
            const std::string names[] = {"Smith", same_name ? "Smith" : "Jones"};
            PtyChild* children[] = {&first, &second};
            for (int i = 0; i < 2; ++i) {
                ASSERT_TRUE(children[i]->read_until("anykey"));
                const std::string typed = " yNight Owl\rNEW\r013\rJohn\r" + names[i];
                (void)!::write(children[i]->master, typed.data(), typed.size());
            }
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(children[i]->read_until(names[i])) << trial;
            (void)!::write(first.master, "\r", 1);
            (void)!::write(second.master, "\r", 1);
            int refused = 0;
            for (PtyChild* child : children) {
                child->seen.clear();
                ASSERT_TRUE(child->read_until("What is your ADDRESS") || child->seen.find("Error") != std::string::npos)
                    << trial;
                if (child->seen.find("Error 70 at pgm-ctr: 3068") != std::string::npos) ++refused;
                EXPECT_EQ(child->seen.find("Error 6"), std::string::npos) << "no copy sees the other's ZARVO.TMP";
                EXPECT_EQ(child->seen.find("Error 53"), std::string::npos) << "no copy sees the other's ZARVO.TMP";
            }
            EXPECT_EQ(refused, same_name ? 1 : 0) << trial;
            EXPECT_EQ(directory.listing(), same_name ? "SMITH.APP\n" : "JONES.APP\nSMITH.APP\n") << trial;
            EXPECT_EQ(line_count(directory.read("SMITH.APP")), 8) << trial;
        }
    }
}

}  // namespace

namespace {

long peak_resident_kib(pid_t pid) {
    const std::string status = read_text_file("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

// Types bytes as fast as the terminal takes them, reading what the program
// shows meanwhile so that neither side waits for the other.
void type_fast(PtyChild& child, const std::string& bytes) {
    const int flags = fcntl(child.master, F_GETFL);
    fcntl(child.master, F_SETFL, flags | O_NONBLOCK);
    std::size_t done = 0;
    while (done < bytes.size()) {
        pollfd entry{child.master, POLLIN | POLLOUT, 0};
        ::poll(&entry, 1, 1000);
        if (entry.revents & POLLIN) {
            char buffer[65536];
            const ssize_t n = ::read(child.master, buffer, sizeof buffer);
            if (n > 0) {
                child.seen.assign(buffer, static_cast<std::size_t>(n));  // only the latest matters
                child.take(buffer, static_cast<std::size_t>(n));
            }
        }
        if (entry.revents & POLLOUT) {
            const ssize_t n =
                ::write(child.master, bytes.data() + done, std::min<std::size_t>(4096, bytes.size() - done));
            if (n > 0) done += static_cast<std::size_t>(n);
        }
        if (entry.revents & (POLLHUP | POLLERR)) break;
    }
    fcntl(child.master, F_SETFL, flags);
}

// Gets a run through the title and the eligibility question to the alias.
void go_to_the_alias(PtyChild& child) {
    ASSERT_TRUE(child.read_until("anykey"));
    (void)!::write(child.master, " y", 2);
    ASSERT_TRUE(child.read_until("ALIAS:"));
}

// Whether a process has the file open.
bool holds_open(pid_t pid, const std::string& path) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
        if (std::filesystem::read_symlink(entry.path(), ignored) == path) return true;
    }
    return false;
}

TEST(RealTerminal, TheSoundCardIsHeldOnlyWhileItSounds) {
    // ALSA's default device is the tests' clocked card, which keeps its file
    // open exactly as long as the device is open; no sound server.
    TempDirectory directory;
    const std::string config = directory.path + "/asound.conf";
    const std::string heard = directory.path + "/heard.raw";
    std::ofstream(config) << "pcm_type.dodoveze_clock { lib \"" DODOVEZE_CLOCKED_ALSA_DEVICE "\" }\n"
                          << "pcm.!default { type dodoveze_clock file \"" << heard << "\" }\n";
    PtyChild child(directory.path, {{"ALSA_CONFIG_PATH", config.c_str()}, {"PULSE_SERVER", "unix:/nowhere"}});
    go_to_the_alias(child);
    // The card is looked at once at the start (in the background), then let go.
    auto limit = std::chrono::steady_clock::now() + 10s;
    while (!(directory.exists("heard.raw") && !holds_open(child.pid, heard)) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(directory.exists("heard.raw")) << "the card was found at the start";
    EXPECT_FALSE(holds_open(child.pid, heard)) << "the card is not held while the form waits";
    // A bell opens it for as long as it sounds, and lets it go.
    (void)!::write(child.master, "\x07", 1);
    limit = std::chrono::steady_clock::now() + 10s;
    while (!holds_open(child.pid, heard) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(holds_open(child.pid, heard)) << "the bell sounds on the card";
    while (holds_open(child.pid, heard) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(holds_open(child.pid, heard)) << "the card is let go after the bell";
}

TEST(RealTerminal, AMegabytePastedIntoAnAnswerKeepsItsCapAndWhatFollowsItsOrder) {
    TempDirectory directory;
    PtyChild child(directory.path);
    go_to_the_alias(child);
    const long peak_before = peak_resident_kib(child.pid);
    // The alias: a megabyte pasted, then the rest typed straight after it.
    type_fast(child, std::string(1 << 20, 'a') + "\rNEW\r013\rJohn\rSmith\r");
    child.seen.clear();
    ASSERT_TRUE(child.read_until("What is your ADDRESS", 60000ms)) << "the keys after the paste arrive, in order";
    const std::string file = directory.read("SMITH.APP");
    const std::string alias_line = "SYSOP ALIAS:  " + std::string(255, 'a') + "\r\n";
    EXPECT_NE(file.find(alias_line), std::string::npos) << file.substr(0, 400);
    EXPECT_NE(file.find("NETWORK-ID SYSTEM:          NEW\r\n"), std::string::npos);
    EXPECT_NE(file.find("SYSOP-LAST:   Smith\r\n"), std::string::npos);
    // The store is bounded: the paste waits in the kernel, not in the program.
    // (A sanitizer's own bookkeeping grows with every allocation, so only
    // the plain build can show it.)
#ifndef DODOVEZE_SANITIZED
    EXPECT_LT(peak_resident_kib(child.pid) - peak_before, 512) << "KiB more at the peak";
#else
    (void)peak_before;
#endif
}

}  // namespace

namespace {

TEST(RealTerminal, APasteWhileTheProgramTakesNoKeysWaitsInTheKernel) {
    // Behind the size notice no key is taken: a paste of several megabytes
    // fills what is kept behind it and the kernel's buffer, and stops
    // there; the program's memory stays as it was.
    PtyChild child;
    ASSERT_TRUE(child.read_until("anykey"));
    winsize small{};
    small.ws_row = 20;
    small.ws_col = 60;
    ::ioctl(child.master, TIOCSWINSZ, &small);
    ASSERT_TRUE(child.read_until("this window is 60x20.")) << child.seen;
    // The sound libraries are loaded once the first screen shows: the
    // figure to keep is the one after that.
    const std::string maps = "/proc/" + std::to_string(child.pid) + "/maps";
    for (auto limit = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < limit;) {
        const std::string loaded = read_text_file(maps);
        if (loaded.find("libasound.so") != std::string::npos || loaded.find("libpulse.so") != std::string::npos) break;
        std::this_thread::sleep_for(10ms);
    }
    child.read_until("\x01", 200ms);
    const long peak_before = peak_resident_kib(child.pid);
    const std::string paste(8 << 20, 'q');
    const int flags = fcntl(child.master, F_GETFL);
    fcntl(child.master, F_SETFL, flags | O_NONBLOCK);
    std::size_t taken = 0;
    for (auto stalled = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - stalled < 1500ms;) {
        pollfd entry{child.master, POLLIN | POLLOUT, 0};
        ::poll(&entry, 1, 100);
        if (entry.revents & POLLIN) {
            char buffer[65536];
            (void)!::read(child.master, buffer, sizeof buffer);
        }
        if ((entry.revents & POLLOUT) && taken < paste.size()) {
            const ssize_t n =
                ::write(child.master, paste.data() + taken, std::min<std::size_t>(65536, paste.size() - taken));
            if (n > 0) {
                taken += static_cast<std::size_t>(n);
                stalled = std::chrono::steady_clock::now();
            }
        }
    }
    fcntl(child.master, F_SETFL, flags);
    EXPECT_LT(taken, std::size_t{1} << 20) << "bytes of the paste taken off the terminal";
#ifndef DODOVEZE_SANITIZED
    EXPECT_LT(peak_resident_kib(child.pid) - peak_before, 512) << "KiB more at the peak";
#else
    (void)peak_before;
#endif
}

TEST(RealTerminal, ABreakTypedBehindAPasteTakesEffectInItsTurn) {
    TempDirectory directory;
    PtyChild child(directory.path);
    go_to_the_alias(child);
    // Far more than the store holds, then Ctrl+C, then keys it must never take.
    type_fast(child, std::string(100000, 'a') + "\x03" + "\rNEW\r013\rJohn\rSmith\r");
    const int status = wait_without_reading(child, 10000ms);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(directory.listing(), "") << "nothing typed after the break was taken";
}

}  // namespace

namespace {

TEST(RealTerminal, ATerminalThatCannotPlaceTheCursorIsLeftAlone) {
    struct Case {
        const char* term;
        std::string says;
    };
    // Decided by the terminal's description: vt52 places the cursor, but not
    // the ANSI way; a printing terminal (one made here) has no cursor to place.
    TempDirectory descriptions;
    const std::string source = descriptions.path + "/paper.src";
    std::ofstream(source) << "paper|a printing terminal,\n\thc, am, cols#132,\n\tbel=^G, cr=\\r, ind=\\n,\n";
    ASSERT_EQ(std::system(("tic -o " + descriptions.path + " " + source).c_str()), 0);
    const Case cases[] = {{"dumb", "(TERM=dumb)"},
                          {nullptr, "(TERM is not set)"},
                          {"", "(TERM is not set)"},
                          {"vt52", "(TERM=vt52)"},
                          {"paper", "(TERM=paper)"}};
    for (const Case& c : cases) {
        PtyChild child("", {{"TERM", c.term}, {"TERMINFO", descriptions.path.c_str()}});
        const int status = child.wait(3000ms);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        // One line on standard error (the terminal here) and nothing else:
        // no control sequence, the modes as they were.
        EXPECT_EQ(child.seen.rfind("dodoveze: this terminal cannot place the cursor " + c.says, 0), 0u) << child.seen;
        EXPECT_EQ(std::count(child.seen.begin(), child.seen.end(), '\n'), 1) << child.seen;
        EXPECT_EQ(child.seen.find('\x1b'), std::string::npos) << child.seen;
        EXPECT_TRUE(child.termios_restored());
    }
}

TEST(RealTerminal, ALocaleWithoutUtf8GetsPlainAscii) {
    PtyChild child("", {{"LC_ALL", "C"}});
    go_to_the_alias(child);
    // Typed bytes are read in the locale's set: in plain ASCII, 0xFC is no
    // character at all and is dropped.
    (void)!::write(child.master, "N\xfcx", 3);
    ASSERT_TRUE(child.read_until("Nx"));
    for (unsigned char c : child.seen)
        ASSERT_LT(c, 0x80) << "a byte outside ASCII reached the terminal";
    EXPECT_NE(child.seen.find("#=============================================#"), std::string::npos)
        << "the logo's box in double-line stand-ins";
}

TEST(RealTerminal, AUtf8LocaleThatIsNotInstalledStillGetsUtf8) {
    PtyChild child("", {{"LC_ALL", "xx_YY.UTF-8"}});
    go_to_the_alias(child);
    EXPECT_NE(child.seen.find("\u2554\u2550\u2550"), std::string::npos) << "the logo's box in its own lines";
}

TEST(RealTerminal, NoColorKeepsTheScreensLegibleWithoutColours) {
    PtyChild child("", {{"NO_COLOR", "1"}});
    go_to_the_alias(child);
    const std::regex colour("\x1b\\[[0-9;]*(3[0-9]|4[0-9]|9[0-7]|10[0-7])[;m]");
    EXPECT_FALSE(std::regex_search(child.seen, colour)) << "no colour codes";
    EXPECT_NE(child.seen.find("\x1b[0;1m"), std::string::npos) << "bright text as bold";
    EXPECT_NE(child.seen.find("\x1b[0;7m"), std::string::npos) << "a background as reverse video";
}

}  // namespace
