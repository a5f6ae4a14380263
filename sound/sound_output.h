#pragma once
// The sound: the output's side of the tone queue. It is told of every tone as
// it is scheduled and renders the schedule on a thread of its own, through one
// of the devices of sound_device.h; it decides nothing of the timing, so a run
// without a device (or whose device fails) keeps exactly the same time. Times
// are on the monotonic clock; clock_origin_ns is the moment of cycle 0.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "console/clock.h"
#include "console/tones.h"

namespace dodoveze {

struct SoundOutput;
class SoundDevice;

struct SoundOutputDeleter {
    void operator()(SoundOutput* sound) const;
};
using SoundOutputHandle = std::unique_ptr<SoundOutput, SoundOutputDeleter>;

// Opens the default output in the background (the sound server, else ALSA's
// default device), so the first tone is not held up. Never fails: with no
// device the tones are simply not heard, on the same schedule.
SoundOutputHandle open_sound_output(std::int64_t clock_origin_ns);
// The same through the device given instead (tests); null: the default output.
SoundOutputHandle open_sound_output_with(std::unique_ptr<SoundDevice> device, std::int64_t clock_origin_ns);
// The default output, its device opened only when start_sound_output is
// called: the program starts it once its first screen is shown, so that
// loading the sound libraries does not hold up the title.
SoundOutputHandle sound_output_to_start(std::int64_t clock_origin_ns);
// Starts opening the device in the background; nothing once started.
void start_sound_output(SoundOutput& sound);
// A sound output with no device, fed by hand (tests).
SoundOutputHandle sound_output_without_device(std::int64_t clock_origin_ns, int sample_rate, double delay_seconds);

// Waits until the output has opened its device or found none, at most the
// limit: a tool that plays the moment it starts uses it, so that its first
// tone is not over before the device is there.
void wait_for_sound_device(SoundOutput& sound, double limit_seconds);

void sound_tone_queued(SoundOutput& sound, const ScheduledTone& tone);
void sound_stopped(SoundOutput& sound, std::int64_t unit);
// Lets the last tones be heard (up to a second and a half, or three and a
// half where the device said it plays them that late), then closes the
// device; promptly: closes it at once. Never waits long on a device that does
// not answer: when the sound thread is still held up in it after half a
// second, it is left behind and false returned; the caller should then end
// the process with _Exit, as the thread still uses the output.
bool finish_sound_output(SoundOutput& sound, bool promptly);

// The schedule's sample (sample 0 is the start of tone unit 0) that is heard
// at a monotonic time.
std::int64_t schedule_sample_heard_at(const SoundOutput& sound, double monotonic_seconds);
// What the sound thread does for each block: takes the tones queued so far
// and renders the schedule from first_sample on. Exposed for tests.
void render_for_device(SoundOutput& sound, std::int64_t first_sample, float* out, std::size_t frames);
// The device in use and its rate, such as "pulse 44100" or "none 48000".
std::string sound_output_device(SoundOutput& sound);
// How long after its place on the schedule a tone is heard, in seconds.
double sound_output_delay(SoundOutput& sound);

}  // namespace dodoveze
