// Sound through PortAudio. The program thread hands tones to the device's
// callback through a lock-free single-producer ring; the callback only drains
// the ring and renders, with no locks, allocation or logging. A worker thread
// opens the device at start and starts the stream only while tones come, so a
// program waiting for a key costs nothing for sound.
#include "sound/sound_output.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <portaudio.h>
#include <thread>

#include "sound/tone_renderer.h"

namespace dodoveze {

namespace {

// The stream is stopped once the generator has been silent this long.
constexpr double idle_stop_seconds = 3.0;
// Audio is rendered this much after the schedule, on top of the device's own
// latency, so a tone queued just before its predecessor ends is still known
// when the callback reaches the join.
constexpr double render_margin_seconds = 0.1;
// Larger differences between the running sample count and the device's clock
// are corrected by a jump.
constexpr double resync_seconds = 0.02;

struct ToneEvent {
    bool stop = false;
    ScheduledTone tone{};
    std::int64_t unit = 0;
};

double monotonic_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct SoundOutput {
    double clock_origin_seconds = 0;  // monotonic time of cycle 0
    double delay_seconds = 0;         // the device plays schedule time t at t + delay
    double stream_minus_monotonic = 0;
    int sample_rate = 48000;

    // Program thread to callback.
    std::array<ToneEvent, 1024> ring{};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> read{0};

    // Callback only.
    ToneRenderer renderer;
    std::atomic<std::int64_t> next_sample{-1};

    // The worker and the device.
    std::mutex mutex;
    std::condition_variable wake;
    bool want_running = false;
    bool quitting = false;
    double last_tone_end = 0;  // monotonic seconds, when the last tone queued so far is heard
    std::int64_t last_end_unit = 0;
    std::thread worker;
    PaStream* stream = nullptr;
    bool has_device = false;
    std::atomic<bool> running{false};
};

namespace {

int on_device_buffer(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                     PaStreamCallbackFlags, void* user) {
    auto& sound = *static_cast<SoundOutput*>(user);
    double dac = time != nullptr ? time->outputBufferDacTime : 0;
    if (dac <= 0 && sound.stream != nullptr) dac = Pa_GetStreamTime(sound.stream);
    render_for_device(sound, dac, static_cast<float*>(output), frames);
    return paContinue;
}

void open_device(SoundOutput& sound) {
    if (Pa_Initialize() != paNoError) return;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (info == nullptr) return;
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = 1;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info->defaultHighOutputLatency;  // fewer wake-ups; the delay hides it
    for (double rate : {48000.0, info->defaultSampleRate}) {
        if (Pa_OpenStream(&sound.stream, nullptr, &parameters, rate, paFramesPerBufferUnspecified, paNoFlag,
                          on_device_buffer, &sound) == paNoError) {
            break;
        }
        sound.stream = nullptr;
    }
    if (sound.stream == nullptr) return;
    const PaStreamInfo* stream_info = Pa_GetStreamInfo(sound.stream);
    sound.sample_rate = static_cast<int>(stream_info->sampleRate);
    sound.renderer.sample_rate = sound.sample_rate;
    sound.delay_seconds = stream_info->outputLatency + render_margin_seconds;
    sound.has_device = true;
}

void run_worker(SoundOutput& sound) {
    open_device(sound);
    std::unique_lock lock(sound.mutex);
    while (!sound.quitting) {
        if (!sound.has_device) {
            sound.wake.wait(lock, [&] { return sound.quitting; });
            break;
        }
        if (sound.want_running && !sound.running) {
            sound.next_sample = -1;
            sound.stream_minus_monotonic = Pa_GetStreamTime(sound.stream) - monotonic_seconds();
            sound.running = Pa_StartStream(sound.stream) == paNoError;
            if (!sound.running) sound.has_device = false;  // failed: carry on silently
        }
        if (sound.running && monotonic_seconds() > sound.last_tone_end + idle_stop_seconds) {
            Pa_StopStream(sound.stream);
            sound.running = false;
            sound.want_running = false;
        }
        if (sound.running) {
            sound.wake.wait_for(lock, std::chrono::milliseconds(500));
        } else {
            sound.wake.wait(lock, [&] { return sound.quitting || sound.want_running; });
        }
    }
    lock.unlock();
    if (sound.stream != nullptr) {
        Pa_AbortStream(sound.stream);
        Pa_CloseStream(sound.stream);
    }
    Pa_Terminate();
}

void push(SoundOutput& sound, const ToneEvent& event, std::int64_t end_unit) {
    const std::uint32_t at = sound.written.load(std::memory_order_relaxed);
    if (at - sound.read.load(std::memory_order_acquire) >= sound.ring.size()) return;  // cannot happen: 33 at most
    sound.ring[at % sound.ring.size()] = event;
    sound.written.store(at + 1, std::memory_order_release);
    std::lock_guard lock(sound.mutex);
    sound.last_end_unit = end_unit;
    sound.last_tone_end = sound.clock_origin_seconds + static_cast<double>(end_unit * cycles_per_unit) / timer_hz +
                          sound.delay_seconds;
    sound.want_running = true;
    sound.wake.notify_all();
}

SoundOutput* new_sound_output(std::int64_t clock_origin_ns) {
    auto* sound = new SoundOutput;
    sound->clock_origin_seconds = static_cast<double>(clock_origin_ns) / 1e9;
    sound->renderer.tones.reserve(4096);
    return sound;
}

}  // namespace

void render_for_device(SoundOutput& sound, double dac_seconds, float* out, unsigned long frames) {
    std::uint32_t at = sound.read.load(std::memory_order_relaxed);
    const std::uint32_t end = sound.written.load(std::memory_order_acquire);
    for (; at != end; ++at) {
        const ToneEvent& event = sound.ring[at % sound.ring.size()];
        if (event.stop) {
            sound.renderer.stop_unit = event.unit;
        } else {
            renderer_add(sound.renderer, event.tone);
        }
    }
    sound.read.store(at, std::memory_order_release);

    const int rate = sound.sample_rate;
    const double schedule_seconds =
        dac_seconds - sound.stream_minus_monotonic - sound.clock_origin_seconds - sound.delay_seconds;
    const auto expected = static_cast<std::int64_t>(std::llround(schedule_seconds * rate));
    std::int64_t next = sound.next_sample.load(std::memory_order_relaxed);
    // The device's clock and the system's drift apart slowly; follow the
    // device's reported time when they differ by more than a little.
    if (next < 0 || std::llabs(expected - next) > static_cast<std::int64_t>(resync_seconds * rate)) next = expected;
    render_tones(sound.renderer, next, out, frames);
    sound.next_sample.store(next + static_cast<std::int64_t>(frames), std::memory_order_relaxed);
}

std::int64_t next_device_sample(const SoundOutput& sound) { return sound.next_sample.load(); }

SoundOutputHandle open_sound_output(std::int64_t clock_origin_ns) {
    SoundOutputHandle sound(new_sound_output(clock_origin_ns));
    sound->worker = std::thread(run_worker, std::ref(*sound));
    return sound;
}

SoundOutputHandle sound_output_without_device(std::int64_t clock_origin_ns, int sample_rate, double delay_seconds) {
    SoundOutputHandle sound(new_sound_output(clock_origin_ns));
    sound->sample_rate = sample_rate;
    sound->renderer.sample_rate = sample_rate;
    sound->delay_seconds = delay_seconds;
    return sound;
}

void sound_tone_queued(SoundOutput& sound, const ScheduledTone& tone) {
    ToneEvent event;
    event.tone = tone;
    push(sound, event, tone.end_unit());
}

void sound_stopped(SoundOutput& sound, std::int64_t unit) {
    ToneEvent event;
    event.stop = true;
    event.unit = unit;
    push(sound, event, unit);
}

void finish_sound_output(SoundOutput& sound, bool promptly) {
    if (!promptly) {
        // The device plays behind the schedule: let it catch up with the last tone.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        for (;;) {
            double heard_at = 0;
            {
                std::lock_guard lock(sound.mutex);
                heard_at = sound.running ? sound.last_tone_end : 0;
            }
            if (monotonic_seconds() >= heard_at || std::chrono::steady_clock::now() >= limit) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    {
        std::lock_guard lock(sound.mutex);
        sound.quitting = true;
        sound.wake.notify_all();
    }
    if (sound.worker.joinable()) sound.worker.join();
}

void SoundOutputDeleter::operator()(SoundOutput* sound) const {
    if (sound == nullptr) return;
    finish_sound_output(*sound, true);
    delete sound;
}

}  // namespace dodoveze
