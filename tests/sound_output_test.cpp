#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <cmath>

#include <algorithm>
#include <atomic>
#include <functional>
#include <poll.h>
#include <vector>

#include "console/monotonic_clock.h"
#include "sound/sound_device.h"
#include "sound/sound_output.h"
#include "sound/tone_renderer.h"

using namespace dodoveze;

TEST(SoundOutput, TheDevicePlaysTheScheduleLateByTheDelay) {
    auto sound = sound_output_without_device(5'000'000'000, 48000, 0.25);  // cycle 0 at monotonic 5 s
    // Heard at monotonic 5 s + 0.25 s: schedule sample 0; a millisecond later, 48 samples on.
    EXPECT_EQ(schedule_sample_heard_at(*sound, 5.25), 0);
    EXPECT_EQ(schedule_sample_heard_at(*sound, 5.251), 48);
    EXPECT_EQ(schedule_sample_heard_at(*sound, 5.0), -12000);

    const ScheduledTone tone{100, 1492, 144};
    sound_tone_queued(*sound, tone);
    std::vector<float> buffer(48000);
    render_for_device(*sound, 0, buffer.data(), buffer.size());
    const std::int64_t start = sample_of_unit(48000, 100);
    const std::int64_t end = sample_of_unit(48000, 244);
    for (std::int64_t i = 0; i <= start; ++i)
        ASSERT_EQ(buffer[static_cast<std::size_t>(i)], 0.0f) << i;
    bool sounded = false;
    for (std::int64_t i = start + 1; i < end; ++i)
        sounded = sounded || buffer[static_cast<std::size_t>(i)] != 0.0f;
    EXPECT_TRUE(sounded);
    for (std::size_t i = static_cast<std::size_t>(end); i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0.0f) << i;
}

TEST(SoundOutput, WithoutADeviceEverythingCarriesOnAndEndsPromptly) {
    auto sound = open_sound_output(0);
    for (int i = 0; i < 100; ++i)
        sound_tone_queued(*sound, {i * 35 + 1, 2711, 35});
    sound_stopped(*sound, 10);
    const auto before = std::chrono::steady_clock::now();
    finish_sound_output(*sound, false);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1600));
}

namespace {

// A card played by the monotonic clock that keeps every frame written at its
// place and takes back what it has not played yet, as a sound card does.
class ClockedCard final : public SoundDevice {
public:
    static constexpr int rate = 48000;
    static constexpr std::int64_t buffer = rate / 5;
    static constexpr std::int64_t guard = rate / 100;

    // What it played, by position; the test's, as the sound thread ends the card.
    explicit ClockedCard(std::vector<float>& played_frames) : frames(played_frames) {}
    std::vector<float>& frames;
    // Called each time the stream asks how much the card wants.
    std::function<void(ClockedCard&)> on_asked;
    std::int64_t position = 0;  // where the next frame written goes

    const char* name() const override { return "card"; }
    int sample_rate() const override { return rate; }
    // Started again, it plays on from where it stopped.
    bool start() override {
        started = monotonic_seconds() - static_cast<double>(position) / rate;
        return true;
    }
    double buffer_seconds() const override { return static_cast<double>(buffer) / rate; }
    std::int64_t played() const { return static_cast<std::int64_t>((monotonic_seconds() - started) * rate); }
    std::size_t frames_wanted() override {
        if (on_asked) on_asked(*this);
        return static_cast<std::size_t>(std::max<std::int64_t>(0, buffer - (position - played())));
    }
    // The first `rough_reports` reports are off by `rough_seconds`, as a
    // device's are before it has begun to play.
    int rough_reports = 0;
    double rough_seconds = 0;
    std::optional<double> latency_seconds() override {
        const double off = rough_reports > 0 ? rough_seconds : 0.0;
        rough_reports = std::max(rough_reports - 1, 0);
        return off + static_cast<double>(std::max<std::int64_t>(0, position - played())) / rate;
    }
    // When the frame at `at` is played.
    double played_at(std::int64_t at) const { return started + static_cast<double>(at) / rate; }
    bool write(const float* samples, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i, ++position) {
            if (position >= 0 && position < static_cast<std::int64_t>(frames.size()))
                frames[static_cast<std::size_t>(position)] = samples[i];
        }
        return true;
    }
    std::optional<double> rewrite_seconds() const override { return static_cast<double>(guard) / rate; }
    std::size_t frames_rewindable() override {
        return static_cast<std::size_t>(std::max<std::int64_t>(0, position - played() - guard));
    }
    std::size_t rewind(std::size_t count) override {
        position -= static_cast<std::int64_t>(count);
        return count;
    }
    // Called as the stream stops (it went idle).
    std::function<void(ClockedCard&)> on_stopped;
    void stop() override {
        if (on_stopped) on_stopped(*this);
    }
    void wait(int wake_fd, double seconds) override {
        pollfd wake{wake_fd, POLLIN, 0};
        ::poll(&wake, 1, static_cast<int>(std::clamp(seconds, 0.0, 0.005) * 1000));
    }

private:
    double started = 0;
};

}  // namespace

// The program thread may queue a tone at any moment, also while the sound
// thread is between looking for changes and rendering the next block: the
// tone is then written in from its start by the next look, not taken into
// that block with its start (already written, as silence) left out.
TEST(SoundOutput, AToneQueuedWhileABlockIsRenderedIsHeardFromItsStart) {
    std::vector<float> frames(5 * ClockedCard::rate);
    auto owned = std::make_unique<ClockedCard>(frames);
    ClockedCard& card = *owned;
    const std::int64_t origin_ns = monotonic_ns();
    auto sound = open_sound_output_with(std::move(owned), origin_ns);
    std::atomic<std::int64_t> tone_at{-1};  // where the second tone starts on the card (set by the sound thread)
    card.on_asked = [&](ClockedCard& c) {
        if (tone_at >= 0 || c.position < ClockedCard::rate / 2) return;
        // Half a second written: a tone that starts 50 ms before the frame
        // written next, which the card has not played yet.
        const double heard = monotonic_seconds() + *c.latency_seconds();
        const std::int64_t next = schedule_sample_heard_at(*sound, heard);
        std::int64_t unit = 0;
        while (sample_of_unit(ClockedCard::rate, unit) < next - ClockedCard::rate / 20)
            ++unit;
        tone_at = c.position - (next - sample_of_unit(ClockedCard::rate, unit));
        sound_tone_queued(*sound, {unit, 1492, 60});
    };
    // A first tone starts the stream; it is over before the second.
    sound_tone_queued(*sound, {100, 2000, 20});
    const double limit = monotonic_seconds() + 10;
    while (tone_at < 0 && monotonic_seconds() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(tone_at, 0) << "the stream never wrote half a second";
    finish_sound_output(*sound, false);
    // From 2 ms into the tone (past its fade-in) for 40 ms: sounding all along.
    const auto from = static_cast<std::size_t>(tone_at + ClockedCard::rate / 500);
    const auto silent = std::count(frames.begin() + static_cast<std::ptrdiff_t>(from),
                                   frames.begin() + static_cast<std::ptrdiff_t>(from + ClockedCard::rate / 25), 0.0f);
    EXPECT_EQ(silent, 0) << "samples of silence in the tone's first 40 ms";
}

// Before the stream has sounded, the count of samples follows each of the
// device's reports: the first ones are rough, and a tone queued before the
// reports have settled is heard at its own moment, not as far off as they
// were.
TEST(SoundOutput, TheFirstRoughReportsMoveNoToneQueuedBeforeTheStreamSounds) {
    std::vector<float> frames(3 * ClockedCard::rate);
    auto owned = std::make_unique<ClockedCard>(frames);
    ClockedCard& card = *owned;
    card.rough_reports = 10;
    card.rough_seconds = 0.3;
    std::atomic<double> started{0};  // when the card played its frame 0 (the card goes with the stream)
    card.on_asked = [&](ClockedCard& c) { started = c.played_at(0); };
    const double opened = monotonic_seconds();
    auto sound = open_sound_output_with(std::move(owned), monotonic_ns());
    // A second into the schedule, heard a little after that (by the
    // schedule's delay, which the sound thread sets); the stream starts as
    // it is queued.
    std::int64_t unit = 0;
    while (sample_of_unit(ClockedCard::rate, unit) < ClockedCard::rate)
        ++unit;
    sound_tone_queued(*sound, {unit, 1492, 60});
    sound_stopped(*sound, unit + 60);
    while (monotonic_seconds() < opened + 1.5)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    finish_sound_output(*sound, false);
    const auto first = std::find_if(frames.begin(), frames.end(), [](float x) { return x != 0.0f; });
    ASSERT_NE(first, frames.end()) << "the tone was never played";
    const std::int64_t heard =
        schedule_sample_heard_at(*sound, started + static_cast<double>(first - frames.begin()) / ClockedCard::rate);
    // A held-up sound thread can put it off by its hold; the rough reports
    // would put it off by 300 ms.
    EXPECT_LT(std::llabs(heard - sample_of_unit(ClockedCard::rate, unit)), ClockedCard::rate / 10)
        << "samples from its moment";
}

// A tone the program thread queues just as the idle stream stops (after the
// stream's last look, before it has told that it no longer runs) starts the
// stream again and is heard.
TEST(SoundOutput, AToneQueuedJustAsTheIdleStreamStopsIsHeard) {
    std::vector<float> frames(10 * ClockedCard::rate);
    auto owned = std::make_unique<ClockedCard>(frames);
    ClockedCard& card = *owned;
    auto sound = open_sound_output_with(std::move(owned), monotonic_ns());
    std::atomic<std::int64_t> stopped_at{-1};  // where the card stood when the stream stopped
    card.on_stopped = [&](ClockedCard& c) {
        if (stopped_at >= 0) return;
        stopped_at = c.position;
        // A tone to be heard a fifth of a second from now.
        const std::int64_t sample = schedule_sample_heard_at(*sound, monotonic_seconds() + 0.2);
        std::int64_t unit = 0;
        while (sample_of_unit(ClockedCard::rate, unit) < sample)
            ++unit;
        sound_tone_queued(*sound, {unit, 1492, 60});
    };
    sound_tone_queued(*sound, {10, 2000, 20});  // starts the stream, which goes idle a while after it
    const double limit = monotonic_seconds() + 10;
    while (stopped_at < 0 && monotonic_seconds() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(stopped_at, 0) << "the stream never went idle";
    finish_sound_output(*sound, false);
    const auto sounding = std::count_if(frames.begin() + static_cast<std::ptrdiff_t>(stopped_at.load()), frames.end(),
                                        [](float x) { return x != 0.0f; });
    EXPECT_GT(sounding, ClockedCard::rate / 40) << "frames of the tone played after the stream stopped";
}
