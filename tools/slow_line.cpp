// The program behind a slow line: a pseudo-terminal read at a fixed number
// of bytes a second (a modem, a serial line, a bad link), answering status
// requests as a terminal does. For each rate and moment on the title, a key
// is typed and the time until its reaction ("Y/N:") has reached the screen is
// measured, beside what the line needs for the reaction's own bytes; and the
// program's writes over ten seconds of border beside what the line carries.
//
//   build/tools/dodoveze_slow_line build/dodoveze [rate ...] [+round_trip_ms ...]
//
// With +ms, a fast line far away instead: answers come back a round trip
// after their request, and the border's pace there is measured.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Bytes the process has written so far, by /proc.
long written_by(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long value = 0;
    while (io >> name >> value) {
        if (name == "wchar:") return value;
    }
    return -1;
}

struct SlowLine {
    int master = -1;
    pid_t pid = -1;
    int rate = 960;
    std::chrono::milliseconds round_trip{0};  // answers come back this long after their request is read
    std::vector<steady::time_point> answers_due;
    steady::time_point start;
    std::size_t taken = 0;
    std::string seen;
    std::string tail;

    SlowLine(const char* binary, int bytes_per_second) : rate(bytes_per_second) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            execl(binary, binary, static_cast<char*>(nullptr));
            _exit(127);
        }
        start = steady::now();
    }
    ~SlowLine() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(master);
    }
    // Carries bytes at the line's rate until `until` has been read after
    // `from` (or, with an empty text, until the moment); false after a minute.
    bool carry(const std::string& until, std::size_t from, steady::time_point moment = {}) {
        const auto limit = steady::now() + 60s;
        for (;;) {
            if (until.empty() ? steady::now() >= moment : seen.find(until, from) != std::string::npos) return true;
            const auto now = steady::now();
            if (now > limit) return false;
            while (!answers_due.empty() && answers_due.front() <= now) {
                (void)!write(master, "\x1b[0n", 4);
                answers_due.erase(answers_due.begin());
            }
            const auto due = static_cast<std::size_t>(std::chrono::duration<double>(now - start).count() * rate);
            if (due <= taken) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            pollfd entry{master, POLLIN, 0};
            if (poll(&entry, 1, 2) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(master, buffer, std::min(sizeof buffer, due - taken));
            if (n <= 0) return false;
            taken += static_cast<std::size_t>(n);
            seen.append(buffer, static_cast<std::size_t>(n));
            tail.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t at = tail.find("\x1b[5n"); at != std::string::npos; at = tail.find("\x1b[5n", at + 1))
                answers_due.push_back(steady::now() + round_trip);
            tail.erase(0, tail.size() > 3 ? tail.size() - 3 : 0);
        }
    }
};

void reaction_at(const char* binary, int rate, int seconds) {
    SlowLine line(binary, rate);
    if (!line.carry("anykey", 0)) {
        std::printf("%5d B/s, %2d s: the title never showed\n", rate, seconds);
        return;
    }
    line.carry("", 0, line.start + std::chrono::seconds(seconds));
    const long written = written_by(line.pid);
    const std::size_t read_then = line.taken;
    const auto typed = steady::now();
    (void)!write(line.master, " ", 1);
    if (!line.carry("Y/N:", read_then)) {
        std::printf("%5d B/s, %2d s: no reaction within a minute\n", rate, seconds);
        return;
    }
    const double took = std::chrono::duration<double>(steady::now() - typed).count();
    // The reaction's own bytes: what the line carried up to its end, less
    // what the program had written before the key.
    const double own = static_cast<double>(line.taken) - static_cast<double>(written);
    const double own_time = own / rate;
    std::printf(
        "%5d B/s, key after %2d s: reaction on the screen after %.3f s; backlog at the key %ld B; "
        "its own %.0f B need %.3f s (1.5 x that + one 232-byte frame: %.3f s)\n",
        rate, seconds, took, written - static_cast<long>(read_then), own, own_time, 1.5 * own_time + 232.0 / rate);
}

void border_writes(const char* binary, int rate) {
    SlowLine line(binary, rate);
    if (!line.carry("anykey", 0)) return;
    line.carry("", 0, steady::now() + 2s);
    const long before = written_by(line.pid);
    const std::size_t read_before = line.taken;
    line.carry("", 0, steady::now() + 10s);
    std::printf("%5d B/s, 10 s of border: the program wrote %ld B, the line carried %zu B\n", rate,
                written_by(line.pid) - before, line.taken - read_before);
}

// A fast line far away: whatever is written is taken at once, and each
// answer comes back a round trip later. The border should still move once a
// tick (18.2 frames a second).
void far_line(const char* binary, int round_trip_ms) {
    SlowLine line(binary, 1 << 20);
    line.round_trip = std::chrono::milliseconds(round_trip_ms);
    if (!line.carry("anykey", 0)) return;
    line.carry("", 0, steady::now() + 2s);
    const std::size_t read_before = line.taken;
    line.carry("", 0, steady::now() + 10s);
    const double bytes_per_second = static_cast<double>(line.taken - read_before) / 10;
    std::printf("round trip %4d ms, 10 s of border: %.0f B a second, %.1f frames of 225 B\n", round_trip_ms,
                bytes_per_second, bytes_per_second / 225);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [BYTES_PER_SECOND ...]\n", argv[0]);
        return 2;
    }
    std::vector<int> rates;
    std::vector<int> round_trips;
    for (int i = 2; i < argc; ++i) {
        if (argv[i][0] == '+') {
            round_trips.push_back(std::atoi(argv[i] + 1));
        } else {
            rates.push_back(std::atoi(argv[i]));
        }
    }
    for (const int round_trip : round_trips)
        far_line(argv[1], round_trip);
    if (!round_trips.empty() && rates.empty()) return 0;
    if (rates.empty()) rates = {960, 4000};
    for (const int rate : rates) {
        border_writes(argv[1], rate);
        for (const int seconds : {6, 11, 21})
            reaction_at(argv[1], rate, seconds);
    }
    return 0;
}
