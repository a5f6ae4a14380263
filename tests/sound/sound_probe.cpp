// Plays tones through the sound output exactly as the program would queue
// them, for the tests of the real sound devices: the opening of the closing
// tune, or a bell. It works the schedule out first on a virtual clock (when
// each tone is queued and what it is), then queues the same tones at the same
// moments of the real clock, waits until they are heard and reports:
//   device NAME RATE
//   origin_ns N            (the monotonic time of cycle 0)
//   tone START_UNIT DIVISOR LENGTH   (one line per tone)
//   late_ms X              (how much later than the schedule the last tone was handed over)
//   delay_ms X             (how long after its place on the schedule a tone is heard)
//
//   dodoveze_sound_probe tune SECONDS | bell | tune-then-bell SECONDS PAUSE
//   dodoveze_sound_probe schedule SECONDS    (the tune's tones only, nothing played)
//   dodoveze_sound_probe render SECONDS RATE (their samples as floats on stdout, sample 0 at unit 0)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "host/real_host.h"
#include "sound/sound_output.h"
#include "sound/tone_renderer.h"
#include "tests/headless_host.h"
#include "tune/player.h"

namespace {

using namespace dodoveze;

using testing::HeadlessHost;
using QueuedTone = HeadlessHost::QueuedTone;

std::vector<QueuedTone> tune_opening(std::int64_t start, double seconds) {
    HeadlessHost host(start);
    Console console(host);
    try {
        play_closing_tune(console);
    } catch (const EndOfRun&) {
    }
    std::vector<QueuedTone> opening;
    const std::int64_t limit = start + static_cast<std::int64_t>(seconds * timer_hz);
    for (const QueuedTone& q : host.queued) {
        if (q.tone.end_unit() * cycles_per_unit <= limit) opening.push_back(q);
    }
    return opening;
}

std::vector<QueuedTone> bell(std::int64_t start) {
    HeadlessHost host(start);
    Console console(host);
    print_characters(console, "\a");
    return host.queued;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "bell";
    if (what == "schedule") {
        for (const QueuedTone& q : tune_opening(0, argc > 2 ? std::atof(argv[2]) : 2.0)) {
            std::printf("tone %lld %d %lld\n", static_cast<long long>(q.tone.start_unit), q.tone.divisor,
                        static_cast<long long>(q.tone.length));
        }
        return 0;
    }
    if (what == "render") {
        ToneRenderer renderer;
        renderer.sample_rate = argc > 3 ? std::atoi(argv[3]) : 44100;
        std::int64_t end = 0;
        for (const QueuedTone& q : tune_opening(0, argc > 2 ? std::atof(argv[2]) : 2.0)) {
            renderer_add(renderer, q.tone);
            end = q.tone.end_unit();
        }
        std::vector<float> samples(static_cast<std::size_t>(sample_of_unit(renderer.sample_rate, end)));
        render_tones(renderer, 0, samples.data(), samples.size());
        std::fwrite(samples.data(), sizeof(float), samples.size(), stdout);
        return 0;
    }
    const std::int64_t origin_ns = monotonic_ns();
    SoundOutputHandle sound = open_sound_output(origin_ns);
    // The first tone is queued a little after the device has had time to open,
    // as in the program, where the form comes first.
    const std::int64_t start = ns_to_cycles(300'000'000);
    std::vector<QueuedTone> tones;
    if (what == "tune" || what == "tune-then-bell") {
        tones = tune_opening(start, argc > 2 ? std::atof(argv[2]) : 2.0);
    }
    if (what == "bell" || what == "tune-then-bell") {
        const double pause = argc > 3 ? std::atof(argv[3]) : 0;
        const std::int64_t at = tones.empty() ? start
                                              : tones.back().tone.end_unit() * cycles_per_unit +
                                                    static_cast<std::int64_t>(pause * timer_hz);
        for (const QueuedTone& q : bell(at))
            tones.push_back(q);
    }
    // Each tone queued only at its own start, as a bell during the form is,
    // rather than ahead as the tune's are: it falls inside what a device
    // kept full ahead already holds.
    const bool at_their_starts = argc > 4 && std::string(argv[4]) == "at-their-starts";
    double late_ms = 0;
    for (const QueuedTone& q : tones) {
        const std::int64_t due = origin_ns + cycles_to_ns(at_their_starts ? q.tone.start_unit * cycles_per_unit : q.at);
        const std::int64_t wait = due - monotonic_ns();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        sound_tone_queued(*sound, q.tone);
        late_ms = static_cast<double>(monotonic_ns() - due) / 1e6;
    }
    const bool sound_finished = finish_sound_output(*sound, false);
    std::printf("device %s\n", sound_output_device(*sound).c_str());
    std::printf("delay_ms %.1f\n", 1000 * sound_output_delay(*sound));
    std::printf("origin_ns %lld\n", static_cast<long long>(origin_ns));
    for (const QueuedTone& q : tones) {
        std::printf("tone %lld %d %lld\n", static_cast<long long>(q.tone.start_unit), q.tone.divisor,
                    static_cast<long long>(q.tone.length));
    }
    std::printf("late_ms %.3f\n", late_ms);
    if (!sound_finished) {
        std::fflush(nullptr);
        std::_Exit(0);  // the sound thread is held up in a device that does not answer
    }
    return 0;
}
