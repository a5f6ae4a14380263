// A developer's tool: plays the closing tune through the sound device, with
// the real clock, and nothing else (the program itself plays it after the
// form). It then replays the tune on a virtual clock started at the same phase
// and reports how far the real run's tone starts are from that exact schedule.
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "host/real_host.h"
#include "sound/sound_output.h"
#include "tune/player.h"

namespace {

using namespace dodoveze;

std::vector<ScheduledTone> play(Console& console) {
    try {
        play_closing_tune(console);
    } catch (const EndOfRun&) {
    }
    return console.tones.schedule;
}

}  // namespace

int main() {
    const std::int64_t origin_ns = monotonic_ns();
    SoundOutputHandle sound = open_sound_output(origin_ns);
    wait_for_sound_device(*sound, 3.0);
    RealHost host(origin_ns, nullptr, sound.get());
    Console console(host);
    const std::int64_t start = console.now();
    // Where the clock's ticks fall, for whoever holds this program up on purpose.
    std::printf("clock origin %lld ns\n", static_cast<long long>(origin_ns));
    std::fflush(stdout);
    const std::vector<ScheduledTone> real = play(console);
    const double seconds = static_cast<double>(console.now() - start) / timer_hz;
    const bool sound_finished = finish_sound_output(*sound, false);

    const std::vector<ScheduledTone> expected = closing_tune_schedule(start);
    std::int64_t worst = 0;
    for (std::size_t i = 0; i < real.size() && i < expected.size(); ++i) {
        worst = std::max<std::int64_t>(worst, std::llabs(real[i].start_unit - expected[i].start_unit));
    }
    std::printf("played %zu tones in %.3f s; tone starts within %lld units of the exact schedule\n", real.size(),
                seconds, static_cast<long long>(worst));
    const int status = real.size() == expected.size() ? 0 : 1;
    if (!sound_finished) {
        std::fflush(nullptr);
        std::_Exit(status);  // the sound thread is held up in a device that does not answer
    }
    return status;
}
