#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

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
