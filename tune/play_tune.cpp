// A developer's tool: plays the closing tune through the sound device, with
// the real clock, and nothing else. The program itself plays it after the form.
#include <cstdio>

#include "console/console.h"
#include "console/sound_output.h"
#include "tune/player.h"

int main() {
    using namespace dodoveze;
    Console console;
    console.clock = make_real_clock();
    SoundOutputHandle sound = open_sound_output(console.clock);
    console.sound = sound.get();
    const std::int64_t started = monotonic_ns();
    try {
        play_closing_tune(console);
    } catch (const EndOfRun&) {
    }
    finish_sound_output(*sound, false);
    std::printf("played %zu tones in %.3f s\n", console.tones.schedule.size(),
                static_cast<double>(monotonic_ns() - started) / 1e9);
    return 0;
}
