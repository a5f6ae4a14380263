#include "sound/tone_renderer.h"

#include <algorithm>
#include <cmath>

#include "console/clock.h"

namespace dodoveze {

namespace {

constexpr double pi = 3.14159265358979323846;

bool audible(const ScheduledTone& tone) { return tone.divisor > highest_silent_divisor; }

// A square wave of unit amplitude built from its odd harmonics below the
// cutoff, so nothing folds back below half the sample rate; s1 is the sine
// of the fundamental's phase.
double band_limited_square(double s1, int harmonics) {
    const double step = 2 - 4 * s1 * s1;  // 2 cos(2 theta)
    double previous = -s1;  // sin(-theta)
    double current = s1;
    double sum = s1;
    for (int j = 1; j < harmonics; ++j) {
        const double next = step * current - previous;
        previous = current;
        current = next;
        sum += current / (2 * j + 1);
    }
    return sum * 4 / pi;
}

double raised_cosine(double x) { return 0.5 - 0.5 * std::cos(pi * x); }

}  // namespace

std::int64_t sample_of_unit(int sample_rate, std::int64_t unit) {
    // From the unit count itself, so rounding never accumulates over a run;
    // in 128 bits, so it holds over the clock's whole range.
    const wide_int scaled = static_cast<wide_int>(unit) * cycles_per_unit * sample_rate;
    return static_cast<std::int64_t>((scaled + timer_hz - 1) / timer_hz);
}

void renderer_add(ToneRenderer& renderer, const ScheduledTone& tone) {
    // Forgetting finished tones first keeps a reserved list from growing: at
    // most the queue's 33 tones are unfinished at any time.
    if (renderer.tones.size() == renderer.tones.capacity()) renderer_forget_finished(renderer);
    renderer.tones.push_back(tone);
}

void renderer_stop(ToneRenderer& renderer, std::int64_t unit) {
    auto& tones = renderer.tones;
    while (tones.size() > renderer.current && tones.back().start_unit >= unit)
        tones.pop_back();
    if (tones.size() > renderer.current && tones.back().end_unit() > unit) {
        tones.back().length = unit - tones.back().start_unit;
    }
}

void renderer_forget_finished(ToneRenderer& renderer) {
    // Keep the tone before the current one: it tells whether the current one
    // follows on without a gap.
    if (renderer.current < 2) return;
    const std::size_t drop = renderer.current - 1;
    for (std::size_t i = 0; i < drop; ++i)
        renderer.forgotten_end_unit = std::max(renderer.forgotten_end_unit, renderer.tones[i].end_unit());
    renderer.tones.erase(renderer.tones.begin(), renderer.tones.begin() + static_cast<std::ptrdiff_t>(drop));
    renderer.current -= drop;
}

bool renderer_rewind(ToneRenderer& renderer, const RenderPoint& point) {
    if (sample_of_unit(renderer.sample_rate, renderer.forgotten_end_unit) > point.sample) return false;
    std::size_t current = 0;
    while (current < renderer.tones.size() &&
           sample_of_unit(renderer.sample_rate, renderer.tones[current].end_unit()) <= point.sample) {
        ++current;
    }
    renderer.current = current;
    renderer.phase = point.phase;
    return true;
}

std::int64_t first_sample_changed_by(int sample_rate, std::int64_t unit) {
    return sample_of_unit(sample_rate, unit) - static_cast<std::int64_t>(fade_seconds * sample_rate) - 2;
}

bool renderer_silent_at(const ToneRenderer& r, std::int64_t sample) {
    for (std::size_t i = r.current; i < r.tones.size(); ++i) {
        const ScheduledTone& tone = r.tones[i];
        if (sample_of_unit(r.sample_rate, tone.start_unit) > sample) return true;
        if (sample_of_unit(r.sample_rate, tone.end_unit()) > sample) return !audible(tone);
    }
    return true;
}

namespace {

// What a tone needs for its samples, worked out once per tone rather than
// once per sample.
struct ToneSetup {
    std::size_t index = static_cast<std::size_t>(-1);
    std::int64_t start = 0, end = 0;
    bool audible = false, from_silence = false, into_silence = false;
    double frequency = 0;
    int harmonics = 0;  // the odd harmonics below the cutoff
    double turn_cos = 1, turn_sin = 0;  // one sample's turn of the fundamental
};

ToneSetup set_up_tone(const ToneRenderer& r, double cutoff) {
    const int rate = r.sample_rate;
    const ScheduledTone& tone = r.tones[r.current];
    ToneSetup c;
    c.index = r.current;
    c.start = sample_of_unit(rate, tone.start_unit);
    c.end = sample_of_unit(rate, tone.end_unit());
    c.audible = audible(tone);
    c.from_silence =
        r.current == 0 || r.tones[r.current - 1].end_unit() != tone.start_unit || !audible(r.tones[r.current - 1]);
    c.into_silence = r.current + 1 >= r.tones.size() || r.tones[r.current + 1].start_unit != tone.end_unit() ||
                     !audible(r.tones[r.current + 1]);
    c.frequency = static_cast<double>(timer_hz) / tone.divisor;
    c.harmonics = static_cast<int>((cutoff / c.frequency + 1) / 2);
    c.turn_cos = std::cos(2 * pi * c.frequency / rate);
    c.turn_sin = std::sin(2 * pi * c.frequency / rate);
    return c;
}

// A tone fades in from silence and out into it; between tones that join, it
// keeps its full level.
double envelope_at(const ToneSetup& c, std::int64_t n, std::int64_t fade) {
    double envelope = 1;
    if (c.from_silence && n - c.start < fade) envelope *= raised_cosine(static_cast<double>(n - c.start) / fade);
    if (c.into_silence && c.end - n <= fade) envelope *= raised_cosine(static_cast<double>(c.end - n) / fade);
    return envelope;
}

}  // namespace

void render_tones(ToneRenderer& r, std::int64_t first_sample, float* out, std::size_t count) {
    const int rate = r.sample_rate;
    const double cutoff = std::min(20000.0, 0.45 * rate);
    const auto fade = static_cast<std::int64_t>(fade_seconds * rate);
    auto end_sample = [&](const ScheduledTone& t) { return sample_of_unit(rate, t.end_unit()); };
    ToneSetup c;
    // The fundamental's phase as a point on the unit circle, turned by one
    // sample at a time rather than worked out with a sine for every sample.
    bool on_circle = false;
    double phase_cos = 1, phase_sin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t n = first_sample + static_cast<std::int64_t>(i);
        while (r.current < r.tones.size() && (c.index == r.current ? c.end : end_sample(r.tones[r.current])) <= n) {
            ++r.current;
        }
        out[i] = 0;
        if (r.current >= r.tones.size()) {
            r.phase = 0;
            on_circle = false;
            continue;
        }
        if (c.index != r.current) c = set_up_tone(r, cutoff);
        if (n < c.start || !c.audible) {
            r.phase = 0;
            on_circle = false;
            continue;
        }
        if (!on_circle) {
            phase_cos = std::cos(2 * pi * r.phase);
            phase_sin = std::sin(2 * pi * r.phase);
            on_circle = true;
        }
        out[i] =
            static_cast<float>(tone_amplitude * envelope_at(c, n, fade) * band_limited_square(phase_sin, c.harmonics));
        r.phase += c.frequency / rate;
        r.phase -= std::floor(r.phase);
        const double turned_cos = phase_cos * c.turn_cos - phase_sin * c.turn_sin;
        const double turned_sin = phase_sin * c.turn_cos + phase_cos * c.turn_sin;
        // Kept on the circle: the turns' rounding would otherwise add up.
        const double length = 1.5 - 0.5 * (turned_cos * turned_cos + turned_sin * turned_sin);
        phase_cos = turned_cos * length;
        phase_sin = turned_sin * length;
    }
}

}  // namespace dodoveze
