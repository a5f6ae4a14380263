// The built program in real pseudo-terminals: a private tmux server, as a
// user sees it, and forkpty children for the signals.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "tests/harness.h"
#include "tests/worked_example.h"

namespace {

using namespace std::chrono_literals;
using dodoveze::testing::TempDirectory;

std::string shell_output(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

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
        tmux("-f /dev/null new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) +
             " -c " + directory.path + " 'stty -a > before.txt; " + command +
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
    bool wait_for_exit() { return wait_for([&] { return directory.exists("after.txt"); }); }
    ~Tmux() { tmux("kill-server"); }
};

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

TEST(RealTerminal, NoTerminalIsOneLineOnStderrAndStatusTwo) {
    const std::string output = shell_output(std::string("setsid ") + DODOVEZE_BINARY + " </dev/null 2>&1 >/dev/null; echo status=$?");
    EXPECT_NE(output.find("dodoveze: no terminal"), std::string::npos) << output;
    EXPECT_NE(output.find("status=2"), std::string::npos) << output;
}

// The program in a pseudo-terminal of its own; the parent holds the master.
struct PtyChild {
    int master = -1;
    pid_t pid = -1;
    termios before{};
    std::string seen;

    PtyChild() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            ::execl(DODOVEZE_BINARY, DODOVEZE_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        tcgetattr(master, &before);
    }
    ~PtyChild() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(master);
    }
    bool read_until(const std::string& text, std::chrono::milliseconds limit = 10000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd entry{master, POLLIN, 0};
            if (::poll(&entry, 1, 20) > 0) {
                char buffer[8192];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) break;
                seen.append(buffer, static_cast<std::size_t>(n));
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
    bool termios_restored() {
        termios now{};
        tcgetattr(master, &now);
        return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag;
    }
};

TEST(RealTerminal, SignalsEndTheRunAndRestoreTheTerminal) {
    struct Case { int signal; bool killed_by_it; };
    const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGQUIT, false},
                          {SIGSEGV, true}, {SIGABRT, true}};
    for (const Case& c : cases) {
        PtyChild child;
        ASSERT_TRUE(child.read_until("anykey")) << c.signal;
        termios raw{};
        tcgetattr(child.master, &raw);
        EXPECT_EQ(raw.c_lflag & ICANON, 0u) << "raw mode while running";
        ::kill(child.pid, c.signal);
        const int status = child.wait();
        ASSERT_NE(status, -1) << "still running after signal " << c.signal;
        if (c.killed_by_it) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal;
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << c.signal;
        }
        EXPECT_TRUE(child.termios_restored()) << c.signal;
        // A hang-up means the terminal is gone: nothing more is written to it.
        const bool restored_screen = child.seen.find("\x1b[?7h") != std::string::npos &&
                                     child.seen.find("\x1b[?25h") != std::string::npos;
        EXPECT_EQ(restored_screen, c.signal != SIGHUP) << "wrap on and cursor shown, signal " << c.signal;
    }
}

TEST(RealTerminal, CtrlCDuringTheBorderEndsTheRunSilently) {
    PtyChild child;
    ASSERT_TRUE(child.read_until("anykey"));
    (void)!::write(child.master, "\x03", 1);
    const int status = child.wait();
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status));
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

TEST(RealTerminal, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
    Tmux t;
    t.start(DODOVEZE_BINARY, 70, 20);
    ASSERT_TRUE(t.wait_for_text("is 70x20)")) << t.screen();
    EXPECT_NE(t.screen().find("dodoveze needs a terminal of at least 80 columns and 25 rows"), std::string::npos);
    t.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
    EXPECT_EQ(t.screen().find("needs a terminal"), std::string::npos);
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

TEST(RealTerminal, TheWorkedExampleTypedByAUser) {
    Tmux t;
    t.start(DODOVEZE_BINARY);
    ASSERT_TRUE(t.wait_for_text("PRESS anykey to start")) << t.screen();
    t.tmux("send-keys Space");
    ASSERT_TRUE(t.wait_for_text("Y/N:"));
    t.tmux("send-keys y");
    for (const auto& page : dodoveze::testing::worked_example_pages()) {
        for (const std::string& answer : page) send_answer(t, answer);
    }
    ASSERT_TRUE(t.wait_for_text("Application Completed!!!")) << t.screen();
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");
    EXPECT_TRUE(t.directory.read("SMITH.APP") == dodoveze::testing::worked_example_file());
    t.tmux("send-keys x");
    // The tune plays for about 49 seconds, then the program ends by itself.
    ASSERT_TRUE(t.wait_for([&] { return t.directory.exists("after.txt"); }, 60000ms));
    EXPECT_EQ(read_text_file(t.directory.path + "/status.txt"), "0\n");
    EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
    EXPECT_EQ(t.screen().find("Completed"), std::string::npos);
}

}  // namespace

namespace {

// Starts a run and types the worked example up to page `pages`.
void start_and_type(Tmux& t, int pages) {
    t.start(DODOVEZE_BINARY);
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

int line_count(const std::string& file) {
    int lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++lines;
    return lines;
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
    EXPECT_EQ(t.directory.listing(), "after.txt\nbefore.txt\nstatus.txt\ntmux.sock\n");
    EXPECT_EQ(read_text_file(t.directory.path + "/before.txt"), read_text_file(t.directory.path + "/after.txt"));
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

TEST(RealTerminal, ATerminalThatStopsReadingBlocksWithoutSpinning) {
    PtyChild child;
    ASSERT_TRUE(child.read_until("anykey"));
    // Read nothing for three seconds: the border fills the terminal's buffer
    // and the program's writes block in the kernel.
    // A program that spins uses the whole 300 ticks of the three seconds; the
    // margin leaves room for a loaded machine and a sanitizer build, and for
    // the sound device still being opened in the background.
    const long before = cpu_ticks_of(child.pid);
    std::this_thread::sleep_for(3000ms);
    EXPECT_LE(cpu_ticks_of(child.pid) - before, 30) << "spun while the terminal did not read";
    const std::string waiting_in = read_text_file("/proc/" + std::to_string(child.pid) + "/wchan");
    EXPECT_NE(waiting_in, "") << "asleep in the kernel";
    (void)!::write(child.master, " ", 1);
    child.seen.clear();
    ASSERT_TRUE(child.read_until("Y/N:")) << "the screen is brought up to date once the terminal reads again";
}

}  // namespace
