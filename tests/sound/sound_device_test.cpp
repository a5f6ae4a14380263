// The sound output against real devices: a private sound server with a null
// sink whose monitor is recorded, ALSA's default device routed to a file,
// and systems with neither or with a broken configuration. Each run is a
// separate process (the sound probe), so every one starts from its own
// environment as the program does.
#include <gtest/gtest.h>

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/clock.h"
#include "tests/shell_output.h"
#include "console/monotonic_clock.h"
#include "sound/tone_renderer.h"

extern char** environ;

namespace {

using namespace dodoveze;

constexpr int sink_rate = 44100;  // not the 48000 the output asks ALSA for: the server's rate must win

std::string temporary_directory() {
    char name[] = "/tmp/dodoveze-sound-XXXXXX";
    return ::mkdtemp(name) != nullptr ? name : "";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool on_path(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Removes a test's scratch directory with whatever is left in it.
void remove_tree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Starts a program with changes to the environment (an empty value removes
// the variable), its output in files.
pid_t spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& changes,
            const std::string& out_path, const std::string& err_path) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (changes.count(entry.substr(0, entry.find('='))) == 0) env_strings.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty()) env_strings.push_back(name + "=" + value);
    }
    std::vector<char*> env;
    for (std::string& s : env_strings)
        env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> arg_strings = args;
    std::vector<char*> argv;
    for (std::string& s : arg_strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct ProbeRun {
    int status = -1;
    std::string err;
    std::string device;
    std::int64_t origin_ns = 0;
    std::vector<ScheduledTone> tones;
    double late_ms = 0;
    double delay_ms = 0;
    double seconds = 0;
};

// What the probe said of its run.
ProbeRun probe_output(const std::string& text) {
    ProbeRun run;
    std::istringstream out(text);
    std::string word;
    while (out >> word) {
        if (word == "device") {
            std::string name, rate;
            out >> name >> rate;
            run.device = name + " " + rate;
        } else if (word == "origin_ns") {
            out >> run.origin_ns;
        } else if (word == "tone") {
            ScheduledTone tone{};
            out >> tone.start_unit >> tone.divisor >> tone.length;
            run.tones.push_back(tone);
        } else if (word == "late_ms") {
            out >> run.late_ms;
        } else if (word == "delay_ms") {
            out >> run.delay_ms;
        }
    }
    return run;
}

using dodoveze::testing::shell_output;

// The probe run with `args`, started through `launcher` (a command that ends
// by running the rest of its arguments) when one is given.
ProbeRun run_probe(const std::string& dir, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, const std::vector<std::string>& launcher = {}) {
    std::vector<std::string> argv = launcher;
    argv.push_back(DODOVEZE_SOUND_PROBE);
    argv.insert(argv.end(), args.begin(), args.end());
    const double before = monotonic_seconds();
    const pid_t pid = spawn(argv, env, dir + "/probe.out", dir + "/probe.err");
    int status = 0;
    ProbeRun run;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) run.status = status;
    const double seconds = monotonic_seconds() - before;
    const int ended = run.status;
    run = probe_output(read_file(dir + "/probe.out"));
    run.status = ended;
    run.seconds = seconds;
    run.err = read_file(dir + "/probe.err");
    return run;
}

// What the tones are on the schedule's own sample grid (sample 0 is cycle 0).
std::vector<float> render_expected(const std::vector<ScheduledTone>& tones, int rate) {
    ToneRenderer renderer;
    renderer.sample_rate = rate;
    for (const ScheduledTone& tone : tones)
        renderer_add(renderer, tone);
    const std::int64_t end = sample_of_unit(rate, tones.back().end_unit()) + rate / 10;
    std::vector<float> samples(static_cast<std::size_t>(end));
    render_tones(renderer, 0, samples.data(), samples.size());
    return samples;
}

std::size_t first_loud(const std::vector<float>& samples, std::size_t from = 0) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 0.1f) return i;
    }
    return samples.size();
}

// The runs of sound in the expected signal, split at silences of 5 ms or more.
std::vector<std::pair<std::size_t, std::size_t>> sounding_runs(const std::vector<float>& samples, int rate) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const std::size_t gap = static_cast<std::size_t>(rate / 200);
    std::size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && samples[i] == 0.0f)
            ++i;
        if (i >= samples.size()) break;
        const std::size_t begin = i;
        std::size_t last = i;
        while (i < samples.size() && i - last < gap) {
            if (samples[i] != 0.0f) last = i;
            ++i;
        }
        runs.emplace_back(begin, last + 1);
    }
    return runs;
}

// A private sound server: a null sink named "rec" at 44.1 kHz on a socket in
// a temporary directory, and a recorder of the sink's monitor.
class PrivateSoundServer {
public:
    // sink_options: more of the null sink's, such as "norewinds=1" for a
    // sink that cannot take back what it holds (as Bluetooth and network sinks cannot).
    explicit PrivateSoundServer(int rate = sink_rate, const std::string& sink_options = "")
        : dir_(temporary_directory()), rate_(rate), sink_options_(sink_options) {
        server_ = "unix:" + dir_ + "/socket";
        launch();
    }
    ~PrivateSoundServer() {
        stop_recording();
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        remove_tree(dir_);
    }
    bool running() const { return pid_ > 0 && ::kill(pid_, 0) == 0; }
    pid_t pid() const { return pid_; }
    // Ends the server as a crash would and starts it again on the same
    // socket, a new recorder of its monitor with it.
    bool restart() {
        stop_recording();
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::unlink((dir_ + "/socket").c_str());
        launch();
        return running() && start_recording();
    }
    const std::string& server() const { return server_; }
    const std::string& dir() const { return dir_; }

    bool start_recording() {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(rate_), 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(rate_ / 200 * sizeof(float));
        int error = 0;
        // A server just up may not take a client yet.
        for (int attempt = 0; attempt < 20 && recorder_ == nullptr && running(); ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
            recorder_ = pa_simple_new(server_.c_str(), "dodoveze tests", PA_STREAM_RECORD, "rec.monitor", "monitor",
                                      &spec, nullptr, &attr, &error);
        }
        if (recorder_ == nullptr) return false;
        samples_.clear();
        starts_.clear();
        recording_ = true;
        thread_ = std::thread([this] {
            std::vector<float> chunk(static_cast<std::size_t>(rate_ / 200));
            int error = 0;
            while (recording_) {
                if (pa_simple_read(recorder_, chunk.data(), chunk.size() * sizeof(float), &error) < 0) break;
                const double now = monotonic_seconds();
                const double latency = static_cast<double>(pa_simple_get_latency(recorder_, &error)) / 1e6;
                const std::lock_guard lock(mutex_);
                samples_.insert(samples_.end(), chunk.begin(), chunk.end());
                // When the recording's first sample was played.
                starts_.push_back(now - latency - static_cast<double>(samples_.size()) / rate_);
            }
        });
        return true;
    }
    void stop_recording() {
        if (recorder_ == nullptr) return;
        recording_ = false;
        thread_.join();
        pa_simple_free(recorder_);
        recorder_ = nullptr;
    }
    const std::vector<float>& recording() const { return samples_; }
    // A copy of what is recorded so far, while recording.
    std::vector<float> recording_so_far() {
        const std::lock_guard lock(mutex_);
        return samples_;
    }
    // Whether anything above a whisper has been recorded, and how much since.
    std::size_t recorded_since_sound() {
        const std::lock_guard lock(mutex_);
        const std::size_t first = first_loud(samples_);
        return first < samples_.size() ? samples_.size() - first : 0;
    }
    // Waits (at most ten seconds) until this long has been recorded since
    // the first sound.
    void wait_for_sound(double seconds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorded_since_sound() < static_cast<std::size_t>(seconds * rate_) &&
               std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Waits (at most a few seconds) until the recording holds this long of
    // quiet after its last sound: whatever was still to be heard has been.
    void wait_for_quiet(double seconds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const auto quiet = static_cast<std::size_t>(seconds * rate_);
        while (std::chrono::steady_clock::now() < limit) {
            {
                const std::lock_guard lock(mutex_);
                std::size_t last = samples_.size();
                while (last > 0 && std::fabs(samples_[last - 1]) < 0.05f)
                    --last;
                if (last > 0 && samples_.size() - last >= quiet) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // How many samples have been recorded so far, while recording.
    std::size_t recorded() {
        const std::lock_guard lock(mutex_);
        return samples_.size();
    }
    // When the recording's sample was played, by the reads of the half
    // second after it (a monitor's count of samples slips when the sink
    // changes its pace, as it does when a stream comes or goes).
    double played_at(std::size_t sample) const {
        const std::lock_guard lock(mutex_);
        const std::size_t chunk = static_cast<std::size_t>(rate_ / 200);
        const std::size_t from = std::min(sample / chunk + 1, starts_.size() - 1);
        const std::size_t to = std::min(starts_.size(), from + 100);
        std::vector<double> near(starts_.begin() + static_cast<long>(from), starts_.begin() + static_cast<long>(to));
        std::sort(near.begin(), near.end());
        return near[near.size() / 2] + static_cast<double>(sample) / rate_;
    }

private:
    void launch() {
        pid_ = spawn({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no", "-F",
                      "/dev/null", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + dir_ + "/socket",
                      "--load=module-null-sink sink_name=rec format=s16le channels=2 rate=" + std::to_string(rate_) +
                          " " + sink_options_},
                     {{"HOME", dir_}, {"XDG_RUNTIME_DIR", dir_}, {"PULSE_SERVER", ""}}, dir_ + "/server.out",
                     dir_ + "/server.err");
        // On a busy machine a server takes seconds to come up.
        struct stat st {};
        for (int i = 0; i < 2000 && ::stat((dir_ + "/socket").c_str(), &st) != 0 && running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string dir_;
    int rate_;
    std::string sink_options_;
    std::string server_;
    pid_t pid_ = -1;
    pa_simple* recorder_ = nullptr;
    std::atomic<bool> recording_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<double> starts_;
};

// The best lag of each run of sound in a recording, and how far the run is
// from being there sample for sample at that lag.
struct RunMatch {
    long lag = 0;
    float worst = 1e9f;
};

std::vector<RunMatch> match_runs(const std::vector<float>& expected, const std::vector<float>& heard, int rate) {
    std::vector<RunMatch> matches;
    const long base = static_cast<long>(first_loud(heard)) - static_cast<long>(first_loud(expected));
    const long window = rate / 50;
    for (const auto& [begin, end] : sounding_runs(expected, rate)) {
        RunMatch best;
        for (long lag = base - window; lag <= base + window; ++lag) {
            float worst = 0;
            for (std::size_t j = begin; j < end && worst < best.worst; ++j) {
                const long at = static_cast<long>(j) + lag;
                const float h =
                    at >= 0 && at < static_cast<long>(heard.size()) ? heard[static_cast<std::size_t>(at)] : 0;
                worst = std::max(worst, std::fabs(h - expected[j]));
            }
            if (worst < best.worst) best = {lag, worst};
        }
        matches.push_back(best);
    }
    return matches;
}

// As many busy processes as the machine has cores, twice over, at the
// priority of everything else: a machine busy compiling, say. (Not in the
// sanitizers' builds: there the sound thread itself runs several times
// slower than any user's, and the load would measure the sanitizer.)
struct BusyMachine {
    BusyMachine() {
#ifdef DODOVEZE_SANITIZED
        return;
#endif
        const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < 2 * cores; ++i) {
            const pid_t pid = spawn({"sh", "-c", "while :; do :; done"}, {}, "/dev/null", "/dev/null");
            if (pid > 0) pids.push_back(pid);
        }
    }
    ~BusyMachine() {
        for (const pid_t pid : pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : pids)
            ::waitpid(pid, nullptr, 0);
    }
    std::vector<pid_t> pids;
};

// Plays samples through the server as a plain playback client does: written
// as fast as the server takes them, at 30 ms of latency (or as given).
bool play_plainly(const std::string& server, const std::vector<float>& samples, int latency_ms = 30) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sink_rate), 1};
    pa_buffer_attr attr{};
    attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(sink_rate * latency_ms / 1000 * sizeof(float));
    int error = 0;
    pa_simple* player = pa_simple_new(server.c_str(), "plain client", PA_STREAM_PLAYBACK, nullptr, "control", &spec,
                                      nullptr, &attr, &error);
    if (player == nullptr) return false;
    const std::size_t chunk = sink_rate / 100;
    bool played = true;
    for (std::size_t at = 0; at < samples.size() && played; at += chunk) {
        played = pa_simple_write(player, samples.data() + at, std::min(chunk, samples.size() - at) * sizeof(float),
                                 &error) == 0;
    }
    played = played && pa_simple_drain(player, &error) == 0;
    pa_simple_free(player);
    return played;
}

// How exactly a recording holds the expected sound: every run of sound there
// sample for sample, all at one lag.
struct Exactness {
    std::size_t runs = 0;
    std::size_t exact_runs = 0;  // neither cut nor changed
    double worst_onset_ms = 0;  // the largest move of a run against the first
    std::vector<long> lags;
};

Exactness exactness(const std::vector<float>& expected, const std::vector<float>& heard) {
    Exactness result;
    for (const RunMatch& m : match_runs(expected, heard, sink_rate)) {
        ++result.runs;
        if (m.worst < 0.01f) ++result.exact_runs;
        result.lags.push_back(m.lag);
        result.worst_onset_ms = std::max(
            result.worst_onset_ms, 1000.0 * static_cast<double>(std::labs(m.lag - result.lags.front())) / sink_rate);
    }
    return result;
}

std::ostream& operator<<(std::ostream& out, const Exactness& e) {
    return out << e.exact_runs << " of " << e.runs << " runs exact, onsets within " << e.worst_onset_ms << " ms";
}

class SoundServerOnABusyMachine : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(SoundDevices, SoundServerOnABusyMachine, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "EachToneQueuedAtItsStart" : "TonesQueuedAhead"; });

TEST_P(SoundServerOnABusyMachine, PlaysTheScheduleAsExactlyAsAPlainClient) {
    if (!on_path("pulseaudio")) GTEST_SKIP() << "no pulseaudio on this machine (tools/install-deps installs it)";
    PrivateSoundServer server;
    ASSERT_TRUE(server.running());
    // The opening of the tune (the whole of it for the figures of bench/sound.sh),
    // then after the stream has closed, a bell. Queued ahead, as the tune is;
    // or each tone at its own start, as bells during the form are, so that
    // each falls inside what the stream already holds and is written in by
    // rewinding it.
    const char* seconds = std::getenv("DODOVEZE_TUNE_SECONDS");
    std::vector<std::string> what = {"tune-then-bell", seconds != nullptr ? seconds : "10", "3.6"};
    if (GetParam()) what.push_back("at-their-starts");
    const ProbeRun schedule = run_probe(server.dir(), {"schedule", what[1]}, {});
    ASSERT_GT(schedule.tones.size(), 100u);
    const BusyMachine busy;

    // The control: the same tones, rendered beforehand, through a plain
    // client; then the program's. One recording of both.
    ASSERT_TRUE(server.start_recording());
    // A null sink renders long blocks until a low-latency client has been there a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(4500));
    const std::vector<float> tune = render_expected(schedule.tones, sink_rate);
    ASSERT_TRUE(play_plainly(server.server(), tune));
    const std::size_t control_end = server.recorded();
    const ProbeRun run = run_probe(server.dir(), what, {{"PULSE_SERVER", server.server()}});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.stop_recording();
    const std::vector<float> control_recording(server.recording().begin(),
                                               server.recording().begin() + static_cast<long>(control_end));
    const Exactness control = exactness(tune, control_recording);
    if (control.exact_runs != control.runs || control.worst_onset_ms > 1.0) {
        GTEST_SKIP() << "the rig itself is not exact on this machine now: " << control;
    }
    const std::vector<float> recording(server.recording().begin() + static_cast<long>(control_end),
                                       server.recording().end());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.device, "pulse " + std::to_string(sink_rate));
    EXPECT_LT(run.late_ms, 50);
    float peak = 0;
    for (float s : recording)
        peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 0.5f);
    EXPECT_GT(peak, 0.3f);

    // Every run of sound sample for sample (pitch, joins without gaps or
    // cuts), the tune's all at one lag; the bell comes on a stream opened
    // anew, so at a lag of its own.
    const std::vector<float> expected = render_expected(run.tones, sink_rate);
    const auto runs = sounding_runs(expected, sink_rate);
    const std::vector<RunMatch> matches = match_runs(expected, recording, sink_rate);
    ASSERT_EQ(matches.size(), runs.size());
    const long one_ms = sink_rate / 1000;
    std::size_t exact = 0;
    long worst_move = 0;
    for (std::size_t k = 0; k + 1 < matches.size(); ++k) {
        exact += matches[k].worst < 0.01f ? 1 : 0;
        worst_move = std::max(worst_move, std::labs(matches[k].lag - matches[0].lag));
    }
    // The sanitizers' builds play the same, but their sound thread runs
    // several times slower than any user's: there the figures are printed,
    // not required.
#ifdef DODOVEZE_SANITIZED
    constexpr bool required = false;
#else
    constexpr bool required = true;
#endif
    if (required) {
        EXPECT_EQ(exact, matches.size() - 1) << "runs of the tune heard exactly (the control: " << control << ")";
        EXPECT_LE(worst_move, one_ms) << "samples an onset moved (the control: " << control << ")";
        EXPECT_LT(matches.back().worst, 0.01f) << "the bell";
    }
    // From the schedule's time of a run's first sample to when it was played.
    const double origin = static_cast<double>(run.origin_ns) / 1e9;
    auto latency_of = [&](std::size_t k) {
        const std::size_t begin = runs[k].first;
        return server.played_at(control_end + static_cast<std::size_t>(static_cast<long>(begin) + matches[k].lag)) -
               (origin + static_cast<double>(begin) / sink_rate);
    };
    for (const std::size_t k : {std::size_t{0}, runs.size() - 1}) {
        EXPECT_GT(latency_of(k), 0.0) << k;
        EXPECT_LE(latency_of(k), 0.040) << k;
    }
    // Each audible tone of the tune on its own, at its run's lag; and the
    // tune's span from its first sound to its last.
    std::size_t tones = 0;
    std::size_t exact_tones = 0;
    std::size_t k = 0;
    for (std::size_t t = 0; t + 1 < run.tones.size(); ++t) {
        const ScheduledTone& tone = run.tones[t];
        if (tone.divisor <= highest_silent_divisor) continue;
        const auto begin = static_cast<std::size_t>(sample_of_unit(sink_rate, tone.start_unit));
        const auto end = static_cast<std::size_t>(sample_of_unit(sink_rate, tone.end_unit()));
        while (k + 1 < runs.size() && runs[k].second <= begin)
            ++k;
        float worst = 0;
        for (std::size_t j = begin; j < end; ++j) {
            const long at = static_cast<long>(j) + matches[k].lag;
            const float heard =
                at >= 0 && at < static_cast<long>(recording.size()) ? recording[static_cast<std::size_t>(at)] : 0;
            worst = std::max(worst, std::fabs(heard - expected[j]));
        }
        ++tones;
        exact_tones += worst < 0.01f ? 1 : 0;
    }
    const std::size_t last = runs.size() - 2;  // the tune's last run, before the bell
    const double span_heard = static_cast<double>((runs[last].second + static_cast<std::size_t>(matches[last].lag)) -
                                                  (runs[0].first + static_cast<std::size_t>(matches[0].lag))) /
                              sink_rate;
    const double span_expected = static_cast<double>(runs[last].second - runs[0].first) / sink_rate;
    if (required) {
        EXPECT_EQ(exact_tones, tones);
    }
    std::printf(
        "figures: %zu of %zu runs of sound and %zu of %zu tones exact; onsets within %.2f ms; latency %.1f ms, "
        "bell %.1f ms; span %.4f s against %.4f s; the control: %zu of %zu runs exact, onsets within %.2f ms\n",
        exact, runs.size() - 1, exact_tones, tones, 1000.0 * static_cast<double>(worst_move) / sink_rate,
        1000 * latency_of(0), 1000 * latency_of(runs.size() - 1), span_heard, span_expected, control.exact_runs,
        control.runs, control.worst_onset_ms);
}

// The stretches of sound in a recording: split wherever it is quiet for 5 ms.
std::vector<std::pair<std::size_t, std::size_t>> heard_stretches(const std::vector<float>& samples, int rate) {
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    const std::size_t gap = static_cast<std::size_t>(rate / 200);
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) < 0.05f) continue;
        if (stretches.empty() || i - last >= gap) stretches.emplace_back(i, i + 1);
        stretches.back().second = i + 1;
        last = i;
    }
    return stretches;
}

// How a recording keeps to the expected stretches: how many it has, and the
// worst error of an onset (against the first) and of a length, in ms.
struct StretchFit {
    std::size_t heard = 0, expected = 0;
    double worst_onset_ms = 0, worst_length_ms = 0;
    double last_length_ms = 0;  // the last stretch's, which the end of the run may cut (kept apart)
    std::size_t first_wrong = 0;  // the first stretch more than a tone unit off
    // Every stretch at its place and as long as the schedule's, and the
    // tune's span within 5 ms (what the end of the run may cut of the last).
    bool exact(double unit_ms) const {
        return heard == expected && worst_onset_ms <= unit_ms && worst_length_ms <= unit_ms && last_length_ms <= 5.0;
    }
};

std::ostream& operator<<(std::ostream& out, const StretchFit& f) {
    return out << f.heard << " of " << f.expected << " stretches, onsets within " << f.worst_onset_ms
               << " ms, lengths within " << f.worst_length_ms << " ms, the last one's " << f.last_length_ms
               << " ms (first one off: " << f.first_wrong << ")";
}

StretchFit fit_stretches(const std::vector<float>& expected, const std::vector<float>& heard, int rate,
                         double unit_ms) {
    const auto want = heard_stretches(expected, rate);
    const auto got = heard_stretches(heard, rate);
    StretchFit fit;
    fit.expected = want.size();
    fit.heard = got.size();
    fit.first_wrong = want.size();
    const double ms = 1000.0 / rate;
    for (std::size_t k = 0; k < want.size() && k < got.size(); ++k) {
        const double onset = std::fabs(static_cast<double>(got[k].first - got[0].first) -
                                       static_cast<double>(want[k].first - want[0].first)) *
                             ms;
        const double length = std::fabs(static_cast<double>(got[k].second - got[k].first) -
                                        static_cast<double>(want[k].second - want[k].first)) *
                              ms;
        fit.worst_onset_ms = std::max(fit.worst_onset_ms, onset);
        if (k + 1 == want.size()) {
            fit.last_length_ms = length;
            continue;
        }
        fit.worst_length_ms = std::max(fit.worst_length_ms, length);
        if ((onset > unit_ms || length > unit_ms) && fit.first_wrong == want.size()) fit.first_wrong = k;
    }
    return fit;
}

char process_state(pid_t pid);

namespace {

// How many times hold_at_tick_boundaries holds a whole tune.
constexpr int boundary_holds_per_tune = 11;

// Holds the tune tool still for 60 ms just past chosen tick boundaries of
// its clock (which it prints as it starts the tune): 12.3 s and 36.3 s in,
// and every 5 s, all before the tune's end at 48.7 s. Returns how many
// times it held it.
int hold_at_tick_boundaries(pid_t pid, const std::string& out) {
    long long origin_ns = -1;
    const double limit = monotonic_seconds() + 20;
    while (origin_ns < 0 && monotonic_seconds() < limit) {
        std::ifstream file(out);
        std::string word;
        while (file >> word)
            if (word == "origin") file >> origin_ns;
        if (origin_ns < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (origin_ns < 0) return 0;
    const double origin = static_cast<double>(origin_ns) / 1e9;
    const double begun = monotonic_seconds();  // the tune's start, to within the file's polling
    std::vector<double> into = {12.3, 36.3};
    for (double t = 5; t < 48; t += 5)
        into.push_back(t);
    std::sort(into.begin(), into.end());
    int held = 0;
    for (const double t : into) {
        // The first boundary at or after that moment, and half a millisecond.
        const double ticks = std::ceil((begun + t - origin) * ticks_per_second);
        const double at = origin + ticks / ticks_per_second + 0.0005;
        timespec when{static_cast<time_t>(at), static_cast<long>((at - std::floor(at)) * 1e9)};
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr);
        const char state = process_state(pid);
        if (state == 'Z' || state == '?') break;
        ::kill(pid, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ::kill(pid, SIGCONT);
        ++held;
    }
    return held;
}

}  // namespace

TEST(SoundDevices, TheWholeTuneIsHeardAsScheduledOnSinksThatRewindAndSinksThatDoNot) {
    if (!on_path("pulseaudio")) GTEST_SKIP() << "no pulseaudio on this machine (tools/install-deps installs it)";
    // The tune as the program plays it (the real console and clock, through
    // the tune tool) on sound servers just started, whose sinks have been
    // idle as a desktop's are after a form; beside each, on a server of its
    // own, a plain client with a 150 ms buffer plays the reference rendering
    // in the same moment. The machine is busy all the while.
    const std::string scratch = temporary_directory();
    const ProbeRun schedule = run_probe(scratch, {"schedule", "60"}, {});
    remove_tree(scratch);
    ASSERT_GT(schedule.tones.size(), 500u);
    const std::vector<float> tune = render_expected(schedule.tones, sink_rate);
    const double unit_ms = 1000.0 * cycles_per_unit / timer_hz;
    // The program held still, as a busy machine may: for 30 ms every second
    // at whatever point of its ticks that falls; or for 60 ms just past the
    // tick boundaries where late wake-ups once broke the tune (12.3 s and
    // 36.3 s in, after a rest) and every 5 s besides.
    enum class Held { no, every_second, at_boundaries };
    struct Kind {
        const char* name;
        const char* options;
        Held held;
    };
    const Kind kinds[] = {
        {"a sink that rewinds", "", Held::no},
        {"a sink that cannot rewind", "norewinds=1", Held::no},
        {"a sink that rewinds, the program held still 30 ms a second", "", Held::every_second},
        {"a sink that cannot rewind, the program held still 30 ms a second", "norewinds=1", Held::every_second},
        {"a sink that rewinds, the program held at tick boundaries", "", Held::at_boundaries},
        {"a sink that cannot rewind, the program held at tick boundaries", "norewinds=1", Held::at_boundaries}};
    std::vector<std::unique_ptr<PrivateSoundServer>> program_servers, plain_servers;
    for (const Kind& kind : kinds) {
        program_servers.push_back(std::make_unique<PrivateSoundServer>(sink_rate, kind.options));
        plain_servers.push_back(std::make_unique<PrivateSoundServer>(sink_rate, kind.options));
        ASSERT_TRUE(program_servers.back()->running() && plain_servers.back()->running());
        ASSERT_TRUE(program_servers.back()->start_recording() && plain_servers.back()->start_recording());
    }
    {
        const BusyMachine busy;
        std::vector<pid_t> programs;
        std::vector<std::thread> plain, holders;
        std::atomic<int> plain_failures{0};
        std::atomic<int> boundary_holds{0};
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const std::string& dir = program_servers[k]->dir();
            programs.push_back(spawn({DODOVEZE_TUNE_TOOL}, {{"PULSE_SERVER", program_servers[k]->server()}},
                                     dir + "/tune.out", dir + "/tune.err"));
            plain.emplace_back([&, k] {
                if (!play_plainly(plain_servers[k]->server(), tune, 150)) ++plain_failures;
            });
            if (kinds[k].held == Held::every_second) {
                // Until it has ended (a process not yet waited for keeps its number).
                holders.emplace_back([pid = programs.back()] {
                    for (;;) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(970));
                        const char state = process_state(pid);
                        if (state == 'Z' || state == '?') return;
                        ::kill(pid, SIGSTOP);
                        std::this_thread::sleep_for(std::chrono::milliseconds(30));
                        ::kill(pid, SIGCONT);
                    }
                });
            } else if (kinds[k].held == Held::at_boundaries) {
                holders.emplace_back([&, pid = programs.back(), out = dir + "/tune.out"] {
                    boundary_holds += hold_at_tick_boundaries(pid, out);
                });
            }
        }
        for (std::thread& t : holders)
            t.join();
        EXPECT_EQ(boundary_holds.load(), 2 * boundary_holds_per_tune) << "the programs held at tick boundaries";
        for (const pid_t pid : programs) {
            int status = -1;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        for (std::thread& t : plain)
            t.join();
        ASSERT_EQ(plain_failures.load(), 0);
    }
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        program_servers[k]->wait_for_quiet(0.5);
        plain_servers[k]->wait_for_quiet(0.5);
        program_servers[k]->stop_recording();
        plain_servers[k]->stop_recording();
        const StretchFit control = fit_stretches(tune, plain_servers[k]->recording(), sink_rate, unit_ms);
        const StretchFit program = fit_stretches(tune, program_servers[k]->recording(), sink_rate, unit_ms);
        std::printf("figures, %s: the program %s; the plain client %s\n", kinds[k].name,
                    (std::ostringstream() << program).str().c_str(), (std::ostringstream() << control).str().c_str());
        if (!control.exact(unit_ms)) {
            std::printf("skipped for %s: the plain client is not exact on this machine now\n", kinds[k].name);
            continue;
        }
        // The sanitizers' builds play the same, but their sound thread runs
        // several times slower than any user's: there the figures are printed.
#ifndef DODOVEZE_SANITIZED
        EXPECT_TRUE(program.exact(unit_ms)) << kinds[k].name << ": " << program << "; the plain client: " << control;
#endif
    }
}

TEST(SoundDevices, ASoundServerThatStopsOrRestartsMidTuneGetsTheRestOfTheTuneInPlace) {
    if (!on_path("pulseaudio")) GTEST_SKIP() << "no pulseaudio on this machine (tools/install-deps installs it)";
    // Once the tune has sounded a while, the server is held still for two
    // seconds (as a machine under swap might), or ended as a crash would and
    // started again on the same socket. From a second and a half after it is
    // back, every stretch of the tune still to come is heard, each at its own
    // place: the same lag from the schedule as the tune's last stretch.
    struct Case {
        const char* name;
        bool restart;
    };
    const double unit_ms = 1000.0 * cycles_per_unit / timer_hz;
    for (const Case& c : {Case{"held still for 2 s", false}, Case{"restarted", true}}) {
        PrivateSoundServer server;
        ASSERT_TRUE(server.running() && server.start_recording()) << c.name;
        // A null sink renders long blocks until a low-latency client has been there a while.
        std::this_thread::sleep_for(std::chrono::milliseconds(4500));
        const pid_t probe = spawn({DODOVEZE_SOUND_PROBE, "tune", "13"}, {{"PULSE_SERVER", server.server()}},
                                  server.dir() + "/probe.out", server.dir() + "/probe.err");
        ASSERT_GT(probe, 0);
        server.wait_for_sound(2.0);
        ASSERT_GT(server.recorded_since_sound(), 0u) << c.name;
        if (c.restart) {
            ASSERT_TRUE(server.restart()) << c.name;
        } else {
            ::kill(server.pid(), SIGSTOP);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            ::kill(server.pid(), SIGCONT);
        }
        const double back = monotonic_seconds();
        int status = -1;
        ASSERT_EQ(::waitpid(probe, &status, 0), probe);
        server.wait_for_quiet(0.5);
        server.stop_recording();
        const ProbeRun run = probe_output(read_file(server.dir() + "/probe.out"));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << status;
        ASSERT_FALSE(run.tones.empty()) << c.name;

        const std::vector<float> expected = render_expected(run.tones, sink_rate);
        const auto want = heard_stretches(expected, sink_rate);
        const auto got = heard_stretches(server.recording(), sink_rate);
        ASSERT_GE(got.size(), 2u) << c.name << ": nothing heard after the server came back";
        // On the sink's own clock (its samples), at the one lag that puts the
        // most heard stretches on the schedule's (a sink just started may
        // play all it gets late at first): each stretch due from a second and
        // a half after the server was back is heard at its place and as long
        // as the schedule's.
        const double origin = static_cast<double>(run.origin_ns) / 1e9 + run.delay_ms / 1000;
        const auto due = static_cast<long>((back + 1.5 - origin) * sink_rate);
        const long unit = std::lround(unit_ms * sink_rate / 1000);
        long lag = 0;
        std::size_t best = 0;
        for (const auto& candidate : want) {
            const long trial = static_cast<long>(got[1].first) - static_cast<long>(candidate.first);
            std::size_t fits = 0;
            for (const auto& heard : got) {
                fits += std::any_of(want.begin(), want.end(), [&](const auto& w) {
                    return std::labs(static_cast<long>(heard.first) - trial - static_cast<long>(w.first)) <= unit;
                });
            }
            if (fits > best) {
                best = fits;
                lag = trial;
            }
        }
        std::size_t checked = 0;
        std::size_t k = 0;
        for (const auto& [begin, end] : want) {
            if (static_cast<long>(begin) < due) continue;
            while (k < got.size() && static_cast<long>(got[k].second) - lag <= static_cast<long>(begin))
                ++k;
            const std::string where = std::string(c.name) + ": the stretch due at " +
                                      std::to_string(static_cast<double>(begin) / sink_rate) + " s";
            ASSERT_LT(k, got.size()) << where;
            const long onset = static_cast<long>(got[k].first) - lag - static_cast<long>(begin);
            EXPECT_LE(1000.0 * std::labs(onset) / sink_rate, unit_ms) << where;
            if (&end != &want.back().second) {
                const long length = static_cast<long>(got[k].second - got[k].first);
                EXPECT_LE(1000.0 * std::labs(length - static_cast<long>(end - begin)) / sink_rate, unit_ms) << where;
            }
            ++checked;
        }
        EXPECT_GT(checked, 10u) << c.name;
    }
}

TEST(SoundDevices, AProgramHeldStillMidTuneGoesQuietWithinWhatItKeepsAhead) {
    if (!on_path("pulseaudio")) GTEST_SKIP() << "no pulseaudio on this machine (tools/install-deps installs it)";
    // Stopped (Ctrl+Z, or held still on a busy machine), the program writes
    // nothing more, and the server plays on only what the stream held: a
    // short while of the tune, not a stretch of it after the program stopped.
    PrivateSoundServer server;
    ASSERT_TRUE(server.running() && server.start_recording());
    const pid_t probe = spawn({DODOVEZE_SOUND_PROBE, "tune", "5"}, {{"PULSE_SERVER", server.server()}},
                              server.dir() + "/probe.out", server.dir() + "/probe.err");
    ASSERT_GT(probe, 0);
    server.wait_for_sound(2.0);
    ASSERT_GT(server.recorded_since_sound(), 0u);
    ::kill(probe, SIGSTOP);
    for (int i = 0; i < 1000 && process_state(probe) != 'T'; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double stopped_at = monotonic_seconds();
    // The recording from the moment of the stop on, until a quiet longer
    // than the tune's own rests follows what the stream held.
    const auto quiet = static_cast<std::size_t>(0.25 * sink_rate);
    std::size_t from = 0;
    std::size_t heard_until = 0;
    for (int i = 0; i < 500 && heard_until == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::vector<float> so_far = server.recording_so_far();
        if (from == 0) {
            if (so_far.empty() || server.played_at(so_far.size() - 1) <= stopped_at) continue;
            from = so_far.size();
            while (from > 1 && server.played_at(from - 1) > stopped_at)
                --from;
        }
        std::size_t end = so_far.size();
        while (end > from && std::fabs(so_far[end - 1]) < 0.05f)
            --end;
        if (so_far.size() - end >= quiet) heard_until = end;
    }
    ::kill(probe, SIGCONT);
    int status = -1;
    ASSERT_EQ(::waitpid(probe, &status, 0), probe);
    server.stop_recording();
    ASSERT_GT(heard_until, 0u) << "no quiet after the stop";
    const double played_on = server.played_at(heard_until) - stopped_at;
    // What the stream holds (0.15 s) and the sink's own latency.
    EXPECT_LT(played_on, 0.3) << "seconds of the tune heard after the program stopped";
    std::printf("heard for %.3f s after the program stopped\n", played_on);
}

TEST(SoundDevices, WithoutAServerAlsasDefaultDeviceIsFedTheSchedule) {
    const std::string dir = temporary_directory();
    const std::string config = dir + "/asound.conf";
    std::ofstream(config) << "pcm.!default { type file slave.pcm { type null } file \"" << dir
                          << "/out.raw\" format \"raw\" }\n";
    const ProbeRun run =
        run_probe(dir, {"tune", "1.5"}, {{"PULSE_SERVER", "unix:" + dir + "/nowhere"}, {"ALSA_CONFIG_PATH", config}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.device, "alsa 48000");
    ASSERT_GT(run.tones.size(), 5u);
    const std::string bytes = read_file(dir + "/out.raw");
    std::vector<float> written(bytes.size() / sizeof(float));
    std::memcpy(written.data(), bytes.data(), written.size() * sizeof(float));
    // A null device takes everything at once: it is fed at the pace it plays, no faster.
    EXPECT_LT(written.size(), static_cast<std::size_t>(48000 * (run.seconds + 0.1)));
    const std::vector<RunMatch> matches = match_runs(render_expected(run.tones, 48000), written, 48000);
    ASSERT_FALSE(matches.empty());
    for (const RunMatch& m : matches) {
        EXPECT_LT(m.worst, 1e-6f);
        EXPECT_EQ(m.lag, matches.front().lag);
    }
    remove_tree(dir);
}

// The state letter of a process in /proc (R, S, T, ...).
char process_state(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// The samples a file of floats holds.
std::vector<float> read_samples(const std::string& path) {
    const std::string bytes = read_file(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(SoundDevices, AnAlsaCardThatRunsDryPlaysTheRestOfTheTuneOnTime) {
    // ALSA's default device is a card played by the clock (the tests' own),
    // which writes each sample to a file at the moment it is played; the
    // program reaches no sound server. A card of one channel, and one of two,
    // by itself and behind ALSA's own conversion layer (plug), and a card of
    // two that takes writes in part. Either way it is a plugin that passes
    // samples on, like a sound server's bridge, and gets only what is
    // decided, 150 ms ahead.
    struct Case {
        std::string card;
        bool behind_plug;
    };
    for (const Case& c : {Case{"", false}, Case{" channels 2", false}, Case{"", true}, Case{" channels 2", true},
                          Case{" channels 2 writes_in_part true", false}}) {
        constexpr long rate = 48000;
        const std::string dir = temporary_directory();
        const std::string config = dir + "/asound.conf";
        const std::string heard = dir + "/heard.raw";
        const std::string card = "{ type dodoveze_clock file \"" + heard + "\"" + c.card + " }";
        std::ofstream(config) << "pcm_type.dodoveze_clock { lib \"" DODOVEZE_CLOCKED_ALSA_DEVICE "\" }\n"
                              << (c.behind_plug ? "pcm.!default { type plug slave.pcm " + card + " }\n"
                                                : "pcm.!default " + card + "\n");
        // The reference: aplay, holding as much, playing the same tune's
        // rendering through a card of its own behind the same layer, in the
        // same moment.
        const std::string heard_by_reference = dir + "/reference.raw";
        const std::string reference_config = dir + "/reference.conf";
        const std::string reference_card = "{ type dodoveze_clock file \"" + heard_by_reference + "\"" + c.card + " }";
        std::ofstream(reference_config) << "pcm_type.dodoveze_clock { lib \"" DODOVEZE_CLOCKED_ALSA_DEVICE "\" }\n"
                                        << "pcm.!default { type plug slave.pcm " + reference_card + " }\n";
        const ProbeRun reference_schedule = run_probe(dir, {"schedule", "8"}, {});
        const std::vector<float> reference_tune = render_expected(reference_schedule.tones, rate);
        // As many channels as the card has (plug over a two-channel card in
        // floating point takes no fewer).
        const std::size_t channels = c.card.empty() ? 1 : 2;
        std::vector<float> frames;
        for (const float sample : reference_tune)
            frames.insert(frames.end(), channels, sample);
        std::ofstream(dir + "/tune.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(frames.data()),
                   static_cast<std::streamsize>(frames.size() * sizeof(float)));
        const BusyMachine busy;
        const pid_t reference =
            on_path("aplay") ? spawn({"aplay", "-q", "-t", "raw", "-f", "FLOAT_LE", "-r", "48000", "-c",
                                      std::to_string(channels), "--buffer-time=150000", dir + "/tune.raw"},
                                     {{"ALSA_CONFIG_PATH", reference_config}}, dir + "/aplay.out", dir + "/aplay.err")
                             : -1;
        const pid_t pid = spawn({DODOVEZE_SOUND_PROBE, "tune", "8"},
                                {{"PULSE_SERVER", "unix:" + dir + "/nowhere"}, {"ALSA_CONFIG_PATH", config}},
                                dir + "/probe.out", dir + "/probe.err");
        ASSERT_GT(pid, 0);
        // Two seconds into the sound, the whole program stops for far longer
        // than the card holds, and the card runs dry.
        auto seconds_sounding = [&] {
            const std::vector<float> so_far = read_samples(heard);
            const auto first = std::find_if(so_far.begin(), so_far.end(), [](float x) { return x != 0.0f; });
            return static_cast<double>(so_far.end() - first) / rate;
        };
        for (int i = 0; i < 2000 && seconds_sounding() < 2.0 && process_state(pid) != 'Z'; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(seconds_sounding(), 2.0)
            << c.card << (c.behind_plug ? " behind plug " : " ") << read_file(dir + "/probe.err");
        ::kill(pid, SIGSTOP);
        for (int i = 0; i < 1000 && process_state(pid) != 'T'; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double stalled_at = monotonic_seconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGCONT);
        const double resumed_at = monotonic_seconds();
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_EQ(status, 0) << read_file(dir + "/probe.err");
        int reference_status = -1;
        if (reference > 0) ::waitpid(reference, &reference_status, 0);
        std::string reference_said = reference > 0 ? "aplay failed: " + read_file(dir + "/aplay.err")
                                                   : "no aplay here (tools/install-deps installs alsa-utils)";
        bool reference_exact = false;
        if (reference_status == 0) {
            const std::vector<RunMatch> plain = match_runs(reference_tune, read_samples(heard_by_reference), rate);
            std::size_t exact = 0;
            long worst_move = 0;
            for (const RunMatch& m : plain) {
                exact += m.worst < 0.01f ? 1 : 0;
                worst_move = std::max(worst_move, std::labs(m.lag - plain.front().lag));
            }
            reference_exact = !plain.empty() && exact == plain.size() && worst_move <= rate / 1000;
            reference_said = "aplay: " + std::to_string(exact) + " of " + std::to_string(plain.size()) +
                             " runs exact, onsets within " + std::to_string(worst_move) + " samples";
        }
        const ProbeRun run = probe_output(read_file(dir + "/probe.out"));
        EXPECT_EQ(run.device, "alsa 48000");
        EXPECT_EQ(read_file(dir + "/probe.err"), "");
        // The card is a plugin of its own, which passes samples on as they
        // come, and so is ALSA's plug over it: given only what is decided,
        // as far ahead as a plain player holds.
        EXPECT_GE(run.delay_ms, 150) << (c.behind_plug ? "behind plug" : "");
        const std::vector<float> recording = read_samples(heard);
        const std::vector<float> expected = render_expected(run.tones, rate);
        const auto runs = sounding_runs(expected, rate);
        const std::vector<RunMatch> matches = match_runs(expected, recording, rate);
        ASSERT_EQ(matches.size(), runs.size());
        // The runs before the stall, and those that start after it has been
        // made up for, are heard exactly and at one lag: the stall moved
        // nothing that followed, and nothing after it went silent. A busy
        // machine may still cut a run here and there (the card holds only
        // 25 ms), so three in four of each side must be so, at the lag most
        // runs before the stall share.
        const double origin = static_cast<double>(run.origin_ns) / 1e9;
        struct Heard {
            bool after_the_stall;
            bool exact;
            long lag;
            double at;
        };
        std::vector<Heard> runs_heard;
        std::map<long, int> lags_before;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const double start = origin + static_cast<double>(runs[k].first) / rate;
            const double end = origin + static_cast<double>(runs[k].second) / rate;
            const bool before_it = end + 0.1 < stalled_at;
            if (!before_it && start <= resumed_at + 0.3) continue;
            runs_heard.push_back({!before_it, matches[k].worst < 0.01f, matches[k].lag, start - origin});
            if (before_it && matches[k].worst < 0.01f) ++lags_before[matches[k].lag];
        }
        long lag = 0;
        int most = 0;
        for (const auto& [l, count] : lags_before) {
            if (count > most) std::tie(lag, most) = std::tie(l, count);
        }
        std::size_t sides[2] = {0, 0};
        std::size_t good[2] = {0, 0};
        std::string missed[2];
        for (const Heard& h : runs_heard) {
            ++sides[h.after_the_stall];
            const bool on_time = h.exact && std::labs(h.lag - lag) <= rate / 1000;
            good[h.after_the_stall] += on_time ? 1 : 0;
            if (!on_time) missed[h.after_the_stall] += " " + std::to_string(h.at) + (h.exact ? " (late)" : " (cut)");
        }
        EXPECT_GT(sides[0], 3u);
        EXPECT_GT(sides[1], 3u);
        const std::string which = c.card + (c.behind_plug ? " behind plug" : "");
        for (const int side : {0, 1}) {
            const std::string said =
                which + (side ? " after" : " before") + " the stall: " + std::to_string(good[side]) + " of " +
                std::to_string(sides[side]) + " runs exact and on time; missed (s):" + missed[side];
            // Exact wherever the plain player beside it is; where it is not,
            // the machine cannot judge now, and the figures are printed. The
            // sanitizers' builds play the same, but their sound thread runs
            // several times slower than any user's, which moves the timing
            // by milliseconds: there too the figures are printed.
#ifdef DODOVEZE_SANITIZED
            constexpr bool judged_here = false;
#else
            constexpr bool judged_here = true;
#endif
            if (judged_here && reference_exact) {
                EXPECT_EQ(good[side], sides[side]) << said << "; " << reference_said;
                continue;
            }
            std::printf("not judged, %s; %s\n", said.c_str(), reference_said.c_str());
        }
        remove_tree(dir);
    }
}

// A sound server that takes every connection and never says a word.
struct SilentServer {
    explicit SilentServer(const std::string& path) {
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listener, 64);
        thread = std::thread([this] {
            while (!stopping) {
                pollfd ready{listener, POLLIN, 0};
                if (::poll(&ready, 1, 20) == 1) accepted.push_back(::accept(listener, nullptr, nullptr));
            }
        });
    }
    ~SilentServer() {
        stopping = true;
        thread.join();
        for (const int fd : accepted)
            ::close(fd);
        ::close(listener);
    }
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::vector<int> accepted;
    std::thread thread;
};

TEST(SoundDevices, OnAClockedCardTheWholeTuneKeepsItsPlacesWithTheProgramHeldAtTickBoundaries) {
    // The tune as the program plays it (the tune tool) on ALSA's default
    // device, a card played by the clock behind plug, no server anywhere;
    // the program held still 60 ms just past the tick boundaries where late
    // wake-ups once broke the tune, after its rests. Beside it aplay, holding
    // as much (150 ms), plays the reference rendering through a card of its
    // own in the same moment; the machine is busy all the while.
    constexpr int rate = 48000;
    const std::string dir = temporary_directory();
    const ProbeRun schedule = run_probe(dir, {"schedule", "60"}, {});
    ASSERT_GT(schedule.tones.size(), 500u);
    const std::vector<float> tune = render_expected(schedule.tones, rate);
    const double unit_ms = 1000.0 * cycles_per_unit / timer_hz;
    auto config_for = [&](const std::string& name) {
        const std::string config = dir + "/" + name + ".conf";
        std::ofstream(config) << "pcm_type.dodoveze_clock { lib \"" DODOVEZE_CLOCKED_ALSA_DEVICE "\" }\n"
                              << "pcm.!default { type plug slave.pcm { type dodoveze_clock file \"" << dir << "/"
                              << name << ".raw\" } }\n";
        return config;
    };
    std::ofstream(dir + "/tune.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(tune.data()), static_cast<std::streamsize>(tune.size() * sizeof(float)));
    int reference_status = -1;
    int holds = 0;
    {
        const BusyMachine busy;
        const pid_t reference = on_path("aplay") ? spawn({"aplay", "-q", "-t", "raw", "-f", "FLOAT_LE", "-r", "48000",
                                                          "-c", "1", "--buffer-time=150000", dir + "/tune.raw"},
                                                         {{"ALSA_CONFIG_PATH", config_for("reference")}},
                                                         dir + "/aplay.out", dir + "/aplay.err")
                                                 : -1;
        const pid_t program =
            spawn({DODOVEZE_TUNE_TOOL},
                  {{"PULSE_SERVER", "unix:" + dir + "/nowhere"}, {"ALSA_CONFIG_PATH", config_for("heard")}},
                  dir + "/tune.out", dir + "/tune.err");
        ASSERT_GT(program, 0);
        holds = hold_at_tick_boundaries(program, dir + "/tune.out");
        int status = -1;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << read_file(dir + "/tune.err");
        if (reference > 0) ::waitpid(reference, &reference_status, 0);
    }
    EXPECT_EQ(holds, boundary_holds_per_tune) << "the program held at tick boundaries";
    const StretchFit program = fit_stretches(tune, read_samples(dir + "/heard.raw"), rate, unit_ms);
    if (reference_status != 0) {
        std::printf("figures: the program %s; no reference (%s)\n", (std::ostringstream() << program).str().c_str(),
                    on_path("aplay") ? read_file(dir + "/aplay.err").c_str() : "no aplay here");
        remove_tree(dir);
        GTEST_SKIP() << "no plain player to measure beside (tools/install-deps installs alsa-utils)";
    }
    const StretchFit control = fit_stretches(tune, read_samples(dir + "/reference.raw"), rate, unit_ms);
    remove_tree(dir);
    std::printf("figures: the program %s; aplay %s\n", (std::ostringstream() << program).str().c_str(),
                (std::ostringstream() << control).str().c_str());
    if (!control.exact(unit_ms)) GTEST_SKIP() << "aplay is not exact on this machine now: " << control;
#ifndef DODOVEZE_SANITIZED
    EXPECT_TRUE(program.exact(unit_ms)) << program << "; aplay: " << control;
#endif
}

TEST(SoundDevices, WithTheSoundLibrariesMissingTheTonesGoOnUnheard) {
    // The libraries hidden, in a mount namespace of the probe's own, behind
    // something that is not a library at all.
    const std::string dir = temporary_directory();
    std::string hidden;
    for (const char* library : {"libpulse.so.0", "libasound.so.2"}) {
        const std::string path = shell_output(std::string("realpath -e \"$(ldconfig -p | awk '$1 == \"") + library +
                                              "\" { print $NF; exit }')\" 2>/dev/null");
        if (path.empty()) GTEST_SKIP() << library << " is not installed";
        hidden += " && mount --bind /dev/null " + path.substr(0, path.size() - 1);
    }
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    const ProbeRun run =
        run_probe(dir, {"bell"}, {}, {"unshare", "-m", "sh", "-c", "true" + hidden + " && exec \"$@\"", "sh"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.device, "none 48000");
    EXPECT_EQ(run.tones.size(), 1u);
    EXPECT_LT(run.late_ms, 50);
}

TEST(SoundDevices, WithNoDeviceOrABrokenOneTheTonesGoOnUnheardAndNothingIsPrinted) {
    const std::string dir = temporary_directory();
    std::ofstream(dir + "/empty.conf");
    std::ofstream(dir + "/garbage.conf") << "pcm.!default { type no_such_plugin \x01\x02 {{{ \n";
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        bool silent;  // on a machine with a sound card ALSA's own default may play
    };
    const std::string nowhere = "unix:" + dir + "/nowhere";
    const Case cases[] = {
        {"no server, ALSA's configuration missing",
         {{"PULSE_SERVER", nowhere}, {"ALSA_CONFIG_PATH", dir + "/missing.conf"}},
         true},
        {"no server, ALSA's configuration empty",
         {{"PULSE_SERVER", nowhere}, {"ALSA_CONFIG_PATH", dir + "/empty.conf"}},
         true},
        {"no server, ALSA's configuration /dev/null",
         {{"PULSE_SERVER", nowhere}, {"ALSA_CONFIG_PATH", "/dev/null"}},
         true},
        {"no server, ALSA's configuration garbage",
         {{"PULSE_SERVER", nowhere}, {"ALSA_CONFIG_PATH", dir + "/garbage.conf"}},
         true},
        {"a server address that leads nowhere, ALSA as installed", {{"PULSE_SERVER", "tcp:127.0.0.1:9"}}, false},
        // ALSA's default may lead to the same silent server.
        {"a server that accepts and never answers, ALSA as installed",
         {{"PULSE_SERVER", "unix:" + dir + "/silent"}},
         false},
    };
    const SilentServer silent(dir + "/silent");
    for (const Case& c : cases) {
        const ProbeRun run = run_probe(dir, {"bell"}, c.env);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
        if (c.silent) {
            EXPECT_EQ(run.device, "none 48000") << c.name;
        }
        EXPECT_EQ(run.tones.size(), 1u) << c.name;
        // The bell was handed over on time (the sound never holds the
        // program up) and the run ended when it was over.
        EXPECT_LT(run.late_ms, 50) << c.name;
        EXPECT_LT(run.seconds, 2.0) << c.name;
    }
    remove_tree(dir);
}

}  // namespace
