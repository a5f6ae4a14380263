#pragma once
// The sound device's side of the tone queue. Times are on the monotonic
// clock (CLOCK_MONOTONIC); clock_origin_ns is the moment of cycle 0.
// It is told of every tone as it
// is scheduled and renders the schedule; it decides nothing of the timing, so
// a run without a device (or whose device fails) keeps exactly the same time.
#include <cstdint>
#include <memory>

#include "console/clock.h"
#include "console/tones.h"

namespace dodoveze {

struct SoundOutput;

struct SoundOutputDeleter {
    void operator()(SoundOutput* sound) const;
};
using SoundOutputHandle = std::unique_ptr<SoundOutput, SoundOutputDeleter>;

// Opens the default output device in the background, so the first tone is not
// held up. Never fails: with no device the tones are simply not heard.
SoundOutputHandle open_sound_output(std::int64_t clock_origin_ns);
// A sound output with no device, fed by hand (tests).
SoundOutputHandle sound_output_without_device(std::int64_t clock_origin_ns, int sample_rate, double delay_seconds);

void sound_tone_queued(SoundOutput& sound, const ScheduledTone& tone);
void sound_stopped(SoundOutput& sound, std::int64_t unit);
// Lets the last tones be heard (up to a second and a half), then closes the
// device; promptly: closes it at once.
void finish_sound_output(SoundOutput& sound, bool promptly);

// What the device callback does: renders the buffer that the device will play
// at stream time dac_seconds. Exposed for tests of the time mapping.
void render_for_device(SoundOutput& sound, double dac_seconds, float* out, unsigned long frames);
// The schedule sample that the next buffer starts at, or -1.
std::int64_t next_device_sample(const SoundOutput& sound);

}  // namespace dodoveze
