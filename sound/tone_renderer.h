#pragma once
// Renders the tone schedule as samples of a band-limited square wave: each
// tone starts and ends at its exact sample on the unit grid, back-to-back
// tones keep the wave's phase, and only starts from silence and ends into it
// are faded. Pure computation, so it is tested offline.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/tones.h"

namespace dodoveze {

constexpr float tone_amplitude = 0.4f;  // the band-limited wave overshoots by about 9%
constexpr int highest_silent_divisor = 59;  // 20 kHz and up: nothing anyone hears
constexpr double fade_seconds = 0.002;

struct ToneRenderer {
    int sample_rate = 48000;
    std::vector<ScheduledTone> tones;  // in playing order
    std::size_t current = 0;  // the first tone not yet over
    double phase = 0;  // of the fundamental, in periods [0, 1)
    std::int64_t forgotten_end_unit = 0;  // the latest end of a tone forgotten, 0 for none
};

// Where a rendering stood at the start of a block: enough to render again
// from there the same samples, with the tones added since.
struct RenderPoint {
    std::int64_t sample = 0;
    double phase = 0;
};

// The first sample at or after the start of a tone unit.
std::int64_t sample_of_unit(int sample_rate, std::int64_t unit);
void renderer_add(ToneRenderer& renderer, const ScheduledTone& tone);
// Drops finished tones to keep the list short; allocates nothing.
// (renderer_add grows the list only when it is full of unfinished tones.)
void renderer_forget_finished(ToneRenderer& renderer);
// A stop at a unit: the tone sounding then ends there, and tones added so
// far that start later are dropped; tones added afterwards play.
void renderer_stop(ToneRenderer& renderer, std::int64_t unit);
// Whether nothing sounds at the sample, as far as the tones added so far go.
bool renderer_silent_at(const ToneRenderer& renderer, std::int64_t sample);
// Takes the renderer back to a point of an earlier rendering, so that what
// follows it is rendered again; false when a tone it needs was forgotten.
bool renderer_rewind(ToneRenderer& renderer, const RenderPoint& point);
// The first sample that a tone added now, or a stop at its unit, can change:
// the fade of a tone before it comes first.
std::int64_t first_sample_changed_by(int sample_rate, std::int64_t unit);
// Fills out[0..count) with the samples from first_sample on (sample 0 is the
// start of tone unit 0).
void render_tones(ToneRenderer& renderer, std::int64_t first_sample, float* out, std::size_t count);

}  // namespace dodoveze
