/*
 * Takes both tone notices and discards them, producing no sound.
 */
#include "console/sound_output.h"

namespace dodoveze {

struct SoundOutput {};

void sound_tone_queued(SoundOutput&, const ScheduledTone&) {}
void sound_stopped(SoundOutput&, std::int64_t) {}

}  // namespace dodoveze
