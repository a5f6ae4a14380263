// Measures, on the real clock and in a real pseudo-terminal, how late the
// program's waits for tick boundaries wake (through the terminal's wait, as a
// run at a terminal sleeps), and how soon a typed character is echoed by the
// program itself. Prints medians, 99th percentiles and maxima in microseconds.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "host/real_host.h"
#include "terminal/terminal.h"

namespace {

using namespace dodoveze;
using steady = std::chrono::steady_clock;

void report(const char* what, std::vector<double> values) {
    if (values.empty()) {
        std::printf("%s: no samples\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.0f us, 99th percentile %.0f us, max %.0f us (%zu samples)\n", what,
                values[values.size() / 2], values[values.size() * 99 / 100], values.back(), values.size());
}

// Answers the status requests in what the program wrote, as a terminal does
// (a request cut in two by a read goes unanswered: the program then carries
// on after a second).
void answer_status_requests(int master, const char* data, std::size_t length) {
    const std::string_view bytes(data, length);
    for (std::size_t at = bytes.find("\x1b[5n"); at != std::string_view::npos; at = bytes.find("\x1b[5n", at + 1))
        (void)!write(master, "\x1b[0n", 4);
}

// In a pseudo-terminal of its own, a child takes the terminal over as the
// program does and waits for 200 tick boundaries through it; the parent reads
// the terminal meanwhile and collects the lateness through a pipe.
// A child in a new 80x25 pseudo-terminal; the parent gets its master side.
pid_t fork_in_terminal(int& master) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    return forkpty(&master, nullptr, nullptr, &size);
}

void tick_wait_lateness() {
    int results[2];
    if (pipe(results) != 0) return;
    int master = -1;
    const pid_t pid = fork_in_terminal(master);
    if (pid == 0) {
        close(results[0]);
        TerminalHandle terminal = open_terminal().terminal;
        if (!terminal) _exit(1);
        const std::int64_t origin_ns = monotonic_ns();
        RealHost host(origin_ns, terminal.get(), nullptr);
        Console console(host);
        for (int i = 0; i < 200; ++i) {
            const std::int64_t boundary = next_tick_boundary(console.now());
            wait_until(console, boundary, false);
            const double late = static_cast<double>(monotonic_ns() - origin_ns - cycles_to_ns(boundary)) / 1e3;
            (void)!write(results[1], &late, sizeof late);
        }
        close_terminal(*terminal, console.screen);
        _exit(0);
    }
    close(results[1]);
    std::vector<double> late;
    for (;;) {
        pollfd entries[2] = {{master, POLLIN, 0}, {results[0], POLLIN, 0}};
        poll(entries, 2, 1000);
        char buffer[8192];
        if (entries[0].revents & POLLIN) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) answer_status_requests(master, buffer, static_cast<std::size_t>(n));
        }
        if (entries[1].revents & (POLLIN | POLLHUP)) {
            double value = 0;
            if (read(results[0], &value, sizeof value) != sizeof value) break;
            late.push_back(value);
        }
    }
    waitpid(pid, nullptr, 0);
    close(master);
    close(results[0]);
    report("tick boundary wait at a terminal, lateness", late);

    // The reference: the kernel's own lateness for an absolute sleep to the
    // same boundaries.
    std::vector<double> reference;
    const std::int64_t origin_ns = monotonic_ns();
    for (int i = 1; i <= 200; ++i) {
        const std::int64_t at = origin_ns + cycles_to_ns(next_tick_boundary(ns_to_cycles(monotonic_ns() - origin_ns)));
        timespec ts{at / 1000000000, at % 1000000000};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
        reference.push_back(static_cast<double>(monotonic_ns() - at) / 1e3);
    }
    report("absolute sleep to the same boundaries (reference)", reference);
}

std::string read_for(int fd, std::chrono::milliseconds limit, const std::string& until) {
    std::string seen;
    const auto end = steady::now() + limit;
    while (steady::now() < end && seen.find(until) == std::string::npos) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 5) > 0) {
            char buffer[8192];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
            answer_status_requests(fd, buffer, static_cast<std::size_t>(n));
        }
    }
    return seen;
}

// The CPU time every thread of a process has had so far, by the
// scheduler's own count.
std::int64_t cpu_ns(pid_t pid) {
    std::int64_t total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            std::int64_t ns = 0;
            if (stat >> ns) total += ns;
        }
        closedir(dir);
    }
    return total;
}

// Key to echo through a pseudo-terminal: `binary` at its first answer, or
// (null) the reference, cat on a raw terminal, whose echo costs only the
// round trip through the kernel and one process.
void echo_latency(const char* binary) {
    int master = -1;
    const pid_t pid = fork_in_terminal(master);
    if (pid == 0) {
        if (binary != nullptr) {
            execl(binary, binary, static_cast<char*>(nullptr));
        } else {
            execl("/bin/sh", "sh", "-c", "stty raw -echo && echo ready && exec cat", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    if (binary != nullptr) {
        read_for(master, std::chrono::milliseconds(3000), "anykey");
        (void)!write(master, " ", 1);
        read_for(master, std::chrono::milliseconds(3000), "Y/N:");
        (void)!write(master, "y", 1);
        read_for(master, std::chrono::milliseconds(3000), "ALIAS: ");
    } else {
        read_for(master, std::chrono::milliseconds(3000), "ready");
    }
    std::vector<double> latency;
    const std::int64_t cpu_before = cpu_ns(pid);
    for (int i = 0; i < 200; ++i) {
        const char key = static_cast<char>('a' + i % 26);
        const auto sent = steady::now();
        (void)!write(master, &key, 1);
        const std::string echoed = read_for(master, std::chrono::milliseconds(1000), std::string(1, key));
        latency.push_back(std::chrono::duration<double, std::micro>(steady::now() - sent).count());
        usleep(20000);
    }
    const double cpu_per_key_us = static_cast<double>(cpu_ns(pid) - cpu_before) / 200 / 1e3;
    report(binary != nullptr ? "key to echo" : "key to echo, cat on a raw terminal (reference)", latency);
    std::printf("  CPU per key (every thread, the 20 ms between keys included): %.1f us\n", cpu_per_key_us);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
}

}  // namespace

int main(int argc, char** argv) {
    tick_wait_lateness();
    if (argc > 1) {
        echo_latency(argv[1]);
        echo_latency(nullptr);
    }
    return 0;
}
