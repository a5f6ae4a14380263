// Sound through ALSA's default device, for systems with no sound server.
// ALSA reports its own errors on stderr, which is the screen here, so its
// error handler is replaced by one that says nothing.
//
// A card, and ALSA's own layers over one (plug, dmix, ...), take back what
// they hold and have not played (snd_pcm_rewind): such a device is kept full
// well ahead of the ear and what a new tone changes is written again. An I/O
// plugin (a bridge to a sound server, mostly), and any layer over one, hands
// each sample on as it is written, so a rewind there would only play the same
// time twice: it is given only what is decided, 150 ms ahead.

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sound/sound_device.h"
#include "sound/sound_libraries.h"
#include "sound/fd_waits.h"

namespace dodoveze {

namespace {

// Only used once open_alsa_device has found the library.
const AlsaLibrary& alsa() { return *alsa_library(); }

// Given only what is decided: the buffer is the latency. As much as a plain
// player holds there, so that a sound thread woken late does not run it dry.
constexpr unsigned buffer_us = 150000;
constexpr unsigned period_us = 25000;
// Kept full ahead: a sound thread woken this late still finds it playing.
constexpr unsigned ahead_buffer_us = 200000;
constexpr unsigned ahead_period_us = 10000;

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

// Whether the device hands each sample on as it is written: an I/O plugin,
// or any of ALSA's layers over one (plug over a sound server's bridge, as a
// common .asoundrc has it). Every plugin outside ALSA itself comes as a
// module of its own, loaded when the device is opened; such a chain is taken
// as one that passes samples on, since what it does with a rewind is its own.
bool passes_samples_on(snd_pcm_t* pcm) {
    if (alsa().snd_pcm_type(pcm) == SND_PCM_TYPE_IOPLUG) return true;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/libasound_module_pcm_") != std::string::npos) return true;
    }
    return false;
}

class AlsaDevice final : public SoundDevice {
public:
    explicit AlsaDevice(int preferred_rate) : rate_(static_cast<unsigned>(preferred_rate)) {}
    ~AlsaDevice() override { stop(); }

    // Learns the rate the device takes nearest to the preferred one; the
    // device itself is held only while tones play.
    bool open() {
        if (!start()) return false;
        stop();
        return true;
    }

    const char* name() const override { return "alsa"; }
    int sample_rate() const override { return static_cast<int>(rate_); }

    bool start() override {
        if (pcm_ != nullptr) return true;
        if (alsa().snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return false;
        }
        if (!configure()) {
            stop();
            return false;
        }
        return true;
    }

    double buffer_seconds() const override { return static_cast<double>(buffer_frames_) / rate_; }

    std::size_t frames_wanted() override {
        if (pcm_ == nullptr) return 0;
        snd_pcm_sframes_t avail = alsa().snd_pcm_avail_update(pcm_);
        if (avail < 0) {
            // An underrun: the stream starts again with what comes next.
            if (!recover(static_cast<int>(avail))) return 0;
            avail = alsa().snd_pcm_avail_update(pcm_);
        }
        return avail > 0 ? static_cast<std::size_t>(avail) : 0;
    }

    bool restarted() override { return std::exchange(restarted_, false); }
    bool lost() override { return lost_; }

    // The soonest sample that can still be written again lies a period
    // ahead of the device's position (a card may have fetched that much).
    std::optional<double> rewrite_seconds() const override {
        if (!rewrites_) return std::nullopt;
        return static_cast<double>(guard_frames_) / rate_;
    }

    std::size_t frames_rewindable() override {
        if (pcm_ == nullptr || !rewrites_) return 0;
        // What the device has played is looked at now: the position ALSA
        // last saw may be a sleep old, and taking back what is played
        // already would run the device dry.
        if (alsa().snd_pcm_avail_update(pcm_) < 0) return 0;
        const snd_pcm_sframes_t frames = alsa().snd_pcm_rewindable(pcm_);
        return frames > guard_frames_ ? static_cast<std::size_t>(frames - guard_frames_) : 0;
    }

    // All or nothing: a device that took back fewer is put forward again.
    std::size_t rewind(std::size_t frames) override {
        if (pcm_ == nullptr || frames == 0) return 0;
        const snd_pcm_sframes_t back = alsa().snd_pcm_rewind(pcm_, static_cast<snd_pcm_uframes_t>(frames));
        if (back == static_cast<snd_pcm_sframes_t>(frames)) return frames;
        if (back > 0) alsa().snd_pcm_forward(pcm_, static_cast<snd_pcm_uframes_t>(back));
        return 0;
    }

    std::optional<double> latency_seconds() override {
        snd_pcm_sframes_t frames = 0;
        if (pcm_ == nullptr || alsa().snd_pcm_delay(pcm_, &frames) < 0) return std::nullopt;
        return frames < 0 ? 0 : static_cast<double>(frames) / rate_;
    }

    bool write(const float* samples, std::size_t count) override {
        if (pcm_ == nullptr) return false;
        const float* frames = samples;
        if (channels_ > 1) {
            wide_.resize(count * channels_);
            for (std::size_t i = 0; i < count; ++i) {
                std::fill_n(wide_.begin() + static_cast<std::ptrdiff_t>(i * channels_), channels_, samples[i]);
            }
            frames = wide_.data();
        }
        std::size_t done = 0;
        while (done < count) {
            const snd_pcm_sframes_t n =
                alsa().snd_pcm_writei(pcm_, frames + done * channels_, static_cast<snd_pcm_uframes_t>(count - done));
            if (n == -EAGAIN) break;  // full: the rest is not wanted yet
            if (n >= 0) {
                done += static_cast<std::size_t>(n);
            } else if (!recover(static_cast<int>(n))) {
                return false;
            }
        }
        return true;
    }

    void stop() override {
        if (pcm_ == nullptr) return;
        alsa().snd_pcm_drop(pcm_);
        alsa().snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

    void wait(int wake_fd, double seconds) override {
        std::array<pollfd, 16> fds{};
        fds[0] = pollfd{wake_fd, POLLIN, 0};
        int count = 0;
        if (pcm_ != nullptr) {
            count = alsa().snd_pcm_poll_descriptors(pcm_, fds.data() + 1, static_cast<unsigned>(fds.size() - 1));
            if (count < 0) count = 0;
        }
        wait_for_fds(fds.data(), static_cast<nfds_t>(count + 1), seconds);
    }

private:
    // After running dry the stream starts again: what is written next is
    // heard at once.
    bool recover(int error) {
        if (alsa().snd_pcm_recover(pcm_, error, 1) < 0) {
            lost_ = true;
            return false;
        }
        restarted_ = true;
        return true;
    }

    // The stream's setup with this many channels; false when the device
    // cannot take it.
    bool set_params(snd_pcm_hw_params_t* hw, unsigned channels) {
        unsigned buffer = rewrites_ ? ahead_buffer_us : buffer_us;
        unsigned period = rewrites_ ? ahead_period_us : period_us;
        int dir = 0;
        channels_ = channels;
        return alsa().snd_pcm_hw_params_any(pcm_, hw) >= 0 &&
               alsa().snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
               alsa().snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_FLOAT) >= 0 &&
               alsa().snd_pcm_hw_params_set_rate_resample(pcm_, hw, 0) >= 0 &&
               alsa().snd_pcm_hw_params_set_channels_near(pcm_, hw, &channels_) >= 0 &&
               alsa().snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate_, &dir) >= 0 &&
               alsa().snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &buffer, &dir) >= 0 &&
               alsa().snd_pcm_hw_params_set_period_time_near(pcm_, hw, &period, &dir) >= 0 &&
               alsa().snd_pcm_hw_params(pcm_, hw) >= 0;
    }

    bool configure() {
        snd_pcm_hw_params_t* hw = nullptr;
        if (alsa().snd_pcm_hw_params_malloc(&hw) < 0) return false;
        const std::unique_ptr<snd_pcm_hw_params_t, void (*)(snd_pcm_hw_params_t*)> owned(
            hw, [](snd_pcm_hw_params_t* params) { alsa().snd_pcm_hw_params_free(params); });
        // The chain is the same for every stream of the run: looked at once.
        if (!rewrites_known_) rewrites_ = !passes_samples_on(pcm_);
        rewrites_known_ = true;
        // One channel where the device takes it, else two, each given the
        // same samples (a conversion layer may offer one and then refuse the
        // setup: ALSA's plug over a two-channel card in floating point does).
        if (!set_params(hw, 1) && !set_params(hw, 2)) return false;
        int dir = 0;
        snd_pcm_uframes_t frames = 0;
        alsa().snd_pcm_hw_params_get_buffer_size(hw, &frames);
        buffer_frames_ = frames;
        snd_pcm_uframes_t period_frames = 0;
        alsa().snd_pcm_hw_params_get_period_size(hw, &period_frames, &dir);
        guard_frames_ = static_cast<snd_pcm_sframes_t>(period_frames);
        restarted_ = false;
        lost_ = false;
        return alsa().snd_pcm_prepare(pcm_) >= 0;
    }

    snd_pcm_t* pcm_ = nullptr;
    unsigned rate_;
    unsigned channels_ = 1;
    snd_pcm_uframes_t buffer_frames_ = 0;
    bool rewrites_ = false;  // kept full ahead, what a new tone changes written again
    bool rewrites_known_ = false;
    snd_pcm_sframes_t guard_frames_ = 0;  // never taken back: the device may be playing them
    bool restarted_ = false;
    bool lost_ = false;  // the stream could not be started again (the card went away)
    std::vector<float> wide_;
};

}  // namespace

SoundDeviceHandle open_alsa_device(int preferred_rate) {
    if (alsa_library() == nullptr) return nullptr;
    alsa().snd_lib_error_set_handler(say_nothing);
    auto device = std::make_unique<AlsaDevice>(preferred_rate);
    if (!device->open()) return nullptr;
    return device;
}

}  // namespace dodoveze
