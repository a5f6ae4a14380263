#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "console/clock.h"
#include "sound/tone_renderer.h"

using namespace dodoveze;

namespace {

constexpr int rate = 48000;

std::vector<float> render(const std::vector<ScheduledTone>& tones, std::int64_t first, std::size_t count) {
    ToneRenderer renderer;
    renderer.sample_rate = rate;
    for (const auto& t : tones)
        renderer_add(renderer, t);
    std::vector<float> out(count);
    render_tones(renderer, first, out.data(), count);
    return out;
}

// Magnitude spectrum of a Hann-windowed stretch, by a plain radix-2 FFT.
std::vector<double> spectrum(const std::vector<float>& samples) {
    std::size_t n = 1;
    while (n * 2 <= samples.size())
        n *= 2;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / n));
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
    std::vector<double> magnitude(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i)
        magnitude[i] = std::abs(a[i]);
    return magnitude;
}

// A long tone from unit 0 on: about 1.4 seconds.
std::vector<float> long_tone(int divisor) { return render({{0, divisor, 800}}, 0, 65536); }

}  // namespace

TEST(ToneRenderer, PitchIsRight) {
    for (int divisor : {9700, 2711, 1492, 641}) {  // 123, 440, 800, 1861 Hz
        const std::vector<float> s = long_tone(divisor);
        int rising = 0;
        for (std::size_t i = 1000; i < 49000; ++i)
            rising += s[i - 1] < 0 && s[i] >= 0;
        const double measured = rising / (48000.0 / rate);
        const double expected = static_cast<double>(timer_hz) / divisor;
        EXPECT_NEAR(measured, expected, expected * 0.005 + 1) << divisor;
    }
}

TEST(ToneRenderer, AliasingStaysFiftyDecibelsBelowTheFundamental) {
    for (int divisor : {9700, 4000, 1492, 1000, 641}) {
        const std::vector<double> m = spectrum(long_tone(divisor));
        const double bin_hz = static_cast<double>(rate) / (2.0 * static_cast<double>(m.size()));
        const double frequency = static_cast<double>(timer_hz) / divisor;
        const auto fundamental_bin = static_cast<std::size_t>(std::lround(frequency / bin_hz));
        double fundamental = 0;
        for (std::size_t b = fundamental_bin - 3; b <= fundamental_bin + 3; ++b)
            fundamental = std::max(fundamental, m[b]);
        double worst = 0;
        for (std::size_t b = 10; b < m.size(); ++b) {
            const double harmonic = b * bin_hz / frequency;
            if (std::abs(harmonic - std::round(harmonic)) * frequency < 8 * bin_hz) continue;  // a harmonic's own bins
            worst = std::max(worst, m[b]);
        }
        EXPECT_LT(20 * std::log10(worst / fundamental), -50) << divisor;
    }
}

TEST(ToneRenderer, InaudibleDivisorsAreSilence) {
    for (int divisor : {36, 59}) {
        for (float v : long_tone(divisor))
            ASSERT_EQ(v, 0.0f) << divisor;
    }
}

TEST(ToneRenderer, PeakIsAtMostHalfOfFullScale) {
    for (int divisor : {9700, 2711, 1492, 641}) {
        float peak = 0;
        for (float v : long_tone(divisor))
            peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 0.5f) << divisor;
        EXPECT_GT(peak, 0.3f) << divisor;
    }
}

TEST(ToneRenderer, TonesStartAndEndAtTheirSamples) {
    const ScheduledTone tone{1000, 2711, 35};
    const std::int64_t start = sample_of_unit(rate, 1000);
    const std::int64_t end = sample_of_unit(rate, 1035);
    EXPECT_NEAR(static_cast<double>(end - start), 35.0 * 2048 * 48000 / 1193182, 1.0);  // 2883.6 samples
    const std::vector<float> s = render({tone}, start - 100, 3200);
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(s[static_cast<std::size_t>(i)], 0.0f) << i;
    float early = 0;
    for (int i = 101; i < 110; ++i)
        early = std::max(early, std::abs(s[static_cast<std::size_t>(i)]));
    EXPECT_GT(early, 0.0f);
    for (std::size_t i = static_cast<std::size_t>(end - start + 100); i < s.size(); ++i)
        EXPECT_EQ(s[i], 0.0f) << i;
    // A 2 ms fade at each end: the first and last samples are quiet.
    EXPECT_LT(std::abs(s[101]), 0.02f);
    EXPECT_LT(std::abs(s[static_cast<std::size_t>(end - start + 99)]), 0.02f);
}

TEST(ToneRenderer, SampleGridComesFromTheUnitCountNotFromAddingLengths) {
    // After a long run the position is still exact: a unit starts at the
    // first sample at or after its moment (values worked out by hand).
    EXPECT_EQ(sample_of_unit(rate, 29792), 2454507);  // about 51 seconds: 2454506.33 rounded up
    EXPECT_EQ(sample_of_unit(44100, 1193182), 2048LL * 44100);  // exactly 2048 seconds
    EXPECT_EQ(sample_of_unit(rate, 1), 83);  // 82.39 rounded up
    EXPECT_EQ(sample_of_unit(rate, 0), 0);
}

TEST(ToneRenderer, BackToBackTonesHaveNoGapAndKeepThePhase) {
    const std::vector<ScheduledTone> tones = {{0, 2711, 35}, {35, 2130, 35}};  // 440 Hz then 560 Hz
    const std::int64_t boundary = sample_of_unit(rate, 35);
    const std::vector<float> s = render(tones, 0, static_cast<std::size_t>(sample_of_unit(rate, 70)));
    // Around the change the wave keeps its full level: no fade, no dropout.
    double energy_before = 0, energy_across = 0;
    for (std::int64_t i = boundary - 400; i < boundary - 200; ++i)
        energy_before += s[static_cast<std::size_t>(i)] * s[static_cast<std::size_t>(i)];
    for (std::int64_t i = boundary - 100; i < boundary + 100; ++i)
        energy_across += s[static_cast<std::size_t>(i)] * s[static_cast<std::size_t>(i)];
    EXPECT_GT(energy_across, 0.7 * energy_before);
    // The step between neighbouring samples at the change is no larger than elsewhere.
    double largest_step = 0, step_at_change = 0;
    for (std::int64_t i = 200; i < boundary - 200; ++i) {
        largest_step = std::max(largest_step,
                                std::abs(double(s[static_cast<std::size_t>(i + 1)]) - s[static_cast<std::size_t>(i)]));
    }
    for (std::int64_t i = boundary - 2; i < boundary + 2; ++i) {
        step_at_change = std::max(
            step_at_change, std::abs(double(s[static_cast<std::size_t>(i + 1)]) - s[static_cast<std::size_t>(i)]));
    }
    EXPECT_LE(step_at_change, largest_step * 1.05);
}

TEST(ToneRenderer, RendersInPiecesAsInOneGo) {
    const std::vector<ScheduledTone> tones = {{10, 9700, 17}, {27, 1492, 144}, {400, 641, 52}};
    const std::vector<float> whole = render(tones, 0, 30000);
    ToneRenderer renderer;
    renderer.sample_rate = rate;
    renderer.tones.reserve(2);  // forces the renderer to forget finished tones on the way
    std::vector<float> pieces(30000);
    std::size_t done = 0;
    std::size_t next_tone = 0;
    while (done < pieces.size()) {
        while (next_tone < tones.size() &&
               sample_of_unit(rate, tones[next_tone].start_unit) < static_cast<std::int64_t>(done) + 2000) {
            renderer_add(renderer, tones[next_tone++]);
        }
        const std::size_t n = std::min<std::size_t>(512, pieces.size() - done);
        render_tones(renderer, static_cast<std::int64_t>(done), pieces.data() + done, n);
        done += n;
    }
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(whole[i], pieces[i]) << i;
}

TEST(ToneRenderer, SamplePositionsHoldOverTheClocksWholeRange) {
    // Near the end of a 64-bit count of timer cycles, where unit * 2048 * rate
    // no longer fits in 64 bits: 3e9 times 1193182 units are exactly 3e9 times
    // 2048 seconds.
    const std::int64_t unit = 3'000'000'000LL * 1193182;
    ASSERT_GT(unit, std::numeric_limits<std::int64_t>::max() / (2048 * rate));
    ASSERT_LT(unit, std::numeric_limits<std::int64_t>::max() / cycles_per_unit);
    EXPECT_EQ(sample_of_unit(rate, unit), 3'000'000'000LL * 2048 * rate);
    EXPECT_EQ(sample_of_unit(rate, unit + 1), 3'000'000'000LL * 2048 * rate + 83);
}

TEST(ToneRenderer, AStopCutsOnlyTheTonesItStops) {
    // A sounding tone and a waiting one, a stop at unit 150, then a new tone.
    ToneRenderer renderer;
    renderer.sample_rate = rate;
    renderer_add(renderer, {100, 2711, 100});
    renderer_add(renderer, {200, 2711, 100});
    renderer_stop(renderer, 150);
    renderer_add(renderer, {400, 1492, 50});
    std::vector<float> out(static_cast<std::size_t>(sample_of_unit(rate, 500)));
    render_tones(renderer, 0, out.data(), out.size());
    auto loud_between = [&](std::int64_t from_unit, std::int64_t to_unit) {
        float peak = 0;
        for (std::int64_t i = sample_of_unit(rate, from_unit); i < sample_of_unit(rate, to_unit); ++i) {
            peak = std::max(peak, std::fabs(out[static_cast<std::size_t>(i)]));
        }
        return peak > 0.1f;
    };
    EXPECT_TRUE(loud_between(101, 149));  // the sounding tone, up to the stop
    EXPECT_FALSE(loud_between(150, 400));  // cut there; the waiting tone never sounds
    EXPECT_TRUE(loud_between(401, 449));  // a tone queued after the stop is heard
}
