#pragma once
// The sound device's side of the tone queue: it is told of every tone as it
// is scheduled and renders the schedule; it decides nothing of the timing.
#include <cstdint>

#include "console/tones.h"

namespace dodoveze {

struct SoundOutput;

void sound_tone_queued(SoundOutput& sound, const ScheduledTone& tone);
void sound_stopped(SoundOutput& sound, std::int64_t unit);

}  // namespace dodoveze
