// Measures, on the real clock and in a real pseudo-terminal, how late the
// program's waits for tick boundaries wake, and how soon a typed character is
// echoed. Prints medians and maxima in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "host/real_host.h"

namespace {

using namespace dodoveze;
using steady = std::chrono::steady_clock;

// Takes its own copy, since sorting reorders it, and needs at least one value. With an even count
// the median is the upper middle one: index 50 of 100.
void report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.0f us, max %.0f us (%zu samples)\n", what, values[values.size() / 2], values.back(),
                values.size());
}

void tick_wait_lateness() {
    const std::int64_t origin_ns = monotonic_ns();
    // The host counts from the same origin_ns that is subtracted below, so a boundary turned into
    // nanoseconds compares directly with the monotonic clock.
    RealHost host(origin_ns, nullptr, nullptr);
    Console console(host);
    std::vector<double> late;
    for (int i = 0; i < 100; ++i) {
        const std::int64_t boundary = next_tick_boundary(console.now());
        wait_until(console, boundary, false);
        late.push_back(static_cast<double>(monotonic_ns() - origin_ns - cycles_to_ns(boundary)) / 1e3);
    }
    report("tick boundary wait, lateness", late);
}

// Gathers output until the wanted text appears anywhere in it, the limit passes, or the terminal
// ends or fails. The caller gets what was seen in each case.
std::string read_for(int fd, std::chrono::milliseconds limit, const std::string& until) {
    std::string seen;
    const auto end = steady::now() + limit;
    while (steady::now() < end && seen.find(until) == std::string::npos) {
        pollfd entry{fd, POLLIN, 0};
        // The 5 ms timeout brings the loop back to its time check even when nothing arrives.
        if (poll(&entry, 1, 5) > 0) {
            char buffer[8192];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return seen;
}

void echo_latency(const char* binary) {
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        execl(binary, binary, static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit leaves the stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    // Each prompt is awaited before its answer is typed, but a timeout is not reported: the run
    // simply goes on.
    read_for(master, std::chrono::milliseconds(3000), "anykey");
    (void)!write(master, " ", 1);
    read_for(master, std::chrono::milliseconds(3000), "Y/N:");
    (void)!write(master, "y", 1);
    read_for(master, std::chrono::milliseconds(3000), "ALIAS: ");
    std::vector<double> latency;
    for (int i = 0; i < 60; ++i) {
        const char key = static_cast<char>('a' + i % 26);
        const auto sent = steady::now();
        (void)!write(master, &key, 1);
        const std::string echoed = read_for(master, std::chrono::milliseconds(1000), std::string(1, key));
        // An echo that never comes is still recorded, as about 1000000 us.
        latency.push_back(std::chrono::duration<double, std::micro>(steady::now() - sent).count());
        usleep(20000);
    }
    report("key to echo", latency);
    kill(pid, SIGTERM);
    // Reaps the child, so none is left as a zombie.
    waitpid(pid, nullptr, 0);
    close(master);
}

}  // namespace

int main(int argc, char** argv) {
    tick_wait_lateness();
    if (argc > 1) echo_latency(argv[1]);
    return 0;
}
