// Sound through the desktop's sound server (PulseAudio's protocol, which
// PipeWire serves too). Its main loop runs on the sound thread itself, inside
// wait(), so the client library adds no thread of its own. The stream is
// opened at the default sink's own rate, so the server does not resample.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <poll.h>
#include <string>

#include "sound/sound_device.h"

namespace dodoveze {

namespace {

// A server that does not answer within this long is taken as absent.
constexpr double answer_timeout_seconds = 2.0;
// The latency asked for: what the server holds ahead of playing, its own
// share included. The server asks for more in steps of the request size.
constexpr double target_seconds = 0.03;
constexpr double request_seconds = 0.015;

class PulseDevice final : public SoundDevice {
public:
    ~PulseDevice() override {
        stop();
        if (context_ != nullptr) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_ != nullptr) pa_mainloop_free(loop_);
    }

    bool open() {
        loop_ = pa_mainloop_new();
        if (loop_ == nullptr) return false;
        pa_mainloop_set_poll_func(loop_, poll_with_wake_fd, this);
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "dodoveze");
        if (context_ == nullptr) return false;
        // Never start a server: only one that runs already is used.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        if (!run_until([&] {
                return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
                       pa_context_get_state(context_) == PA_CONTEXT_READY;
            }) ||
            pa_context_get_state(context_) != PA_CONTEXT_READY) {
            return false;
        }
        if (!finish(pa_context_get_server_info(context_, on_server_info, this))) return false;
        if (!default_sink_.empty()) {
            finish(pa_context_get_sink_info_by_name(context_, default_sink_.c_str(), on_sink_info, this));
        }
        return rate_ > 0;
    }

    const char* name() const override { return "pulse"; }
    int sample_rate() const override { return static_cast<int>(rate_); }

    bool start() override {
        if (stream_ != nullptr) return true;
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, rate_, 1};
        stream_ = pa_stream_new(context_, "tones", &spec, nullptr);
        if (stream_ == nullptr) return false;
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = bytes(target_seconds);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = bytes(request_seconds);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0 ||
            !run_until([&] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; }) ||
            pa_stream_get_state(stream_) != PA_STREAM_READY) {
            stop();
            return false;
        }
        const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
        buffer_ = granted == nullptr
                      ? target_seconds
                      : static_cast<double>(granted->tlength) / sizeof(float) / static_cast<double>(rate_);
        request_bytes_ = granted == nullptr ? bytes(request_seconds) : granted->minreq;
        return true;
    }

    double buffer_seconds() const override { return buffer_; }

    std::size_t frames_wanted() override {
        if (stream_ == nullptr) return 0;
        const std::size_t bytes = pa_stream_writable_size(stream_);
        // Less than a request's worth comes with other news from the server;
        // waiting for a whole request keeps the writes few.
        return bytes == static_cast<std::size_t>(-1) || bytes < request_bytes_ ? 0 : bytes / sizeof(float);
    }

    double latency_seconds() override {
        pa_usec_t latency = 0;
        int negative = 0;
        if (stream_ == nullptr || pa_stream_get_latency(stream_, &latency, &negative) < 0) return -1;
        return negative != 0 ? 0 : static_cast<double>(latency) / 1e6;
    }

    bool write(const float* samples, std::size_t count) override {
        if (stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY ||
            pa_stream_write(stream_, samples, count * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            return false;
        }
        // Hand the samples to the server now rather than at the next wait.
        pa_mainloop_iterate(loop_, 0, nullptr);
        return pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    void stop() override {
        if (stream_ == nullptr) return;
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
        if (loop_ != nullptr) pa_mainloop_iterate(loop_, 0, nullptr);
    }

    void wait(int wake_fd, double seconds) override {
        wake_fd_ = wake_fd;
        // The loop polls in whole milliseconds.
        const int timeout = poll_timeout_ms(seconds);
        const int timeout_us = timeout < 0 ? -1 : 1000 * timeout;
        if (pa_mainloop_prepare(loop_, timeout_us) >= 0 && pa_mainloop_poll(loop_) >= 0) {
            pa_mainloop_dispatch(loop_);
        }
        wake_fd_ = -1;
    }

private:
    std::uint32_t bytes(double seconds) const {
        return static_cast<std::uint32_t>(std::lround(seconds * rate_)) * sizeof(float);
    }

    // Runs the main loop until done() holds, or gives up after the timeout.
    template <typename Done>
    bool run_until(Done done) {
        const double limit = monotonic_seconds() + answer_timeout_seconds;
        while (!done()) {
            const double left = limit - monotonic_seconds();
            if (left <= 0) return false;
            if (pa_mainloop_prepare(loop_, static_cast<int>(left * 1e6)) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0) {
                return false;
            }
        }
        return true;
    }

    bool finish(pa_operation* operation) {
        if (operation == nullptr) return false;
        const bool done = run_until([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        pa_operation_unref(operation);
        return done;
    }

    static void on_server_info(pa_context*, const pa_server_info* info, void* user) {
        auto& device = *static_cast<PulseDevice*>(user);
        if (info == nullptr) return;
        device.rate_ = info->sample_spec.rate;
        if (info->default_sink_name != nullptr) device.default_sink_ = info->default_sink_name;
    }

    static void on_sink_info(pa_context*, const pa_sink_info* info, int end, void* user) {
        if (end != 0 || info == nullptr) return;
        static_cast<PulseDevice*>(user)->rate_ = info->sample_spec.rate;
    }

    // The main loop's poll, with the sound thread's wake-up descriptor added.
    static int poll_with_wake_fd(pollfd* fds, unsigned long count, int timeout_ms, void* user) {
        auto& device = *static_cast<PulseDevice*>(user);
        if (device.wake_fd_ < 0 || count >= device.fds_.size()) return ::poll(fds, count, timeout_ms);
        std::copy(fds, fds + count, device.fds_.begin());
        device.fds_[count] = pollfd{device.wake_fd_, POLLIN, 0};
        const int ready = ::poll(device.fds_.data(), count + 1, timeout_ms);
        for (unsigned long i = 0; i < count; ++i)
            fds[i].revents = device.fds_[i].revents;
        if (ready <= 0) return ready;
        return ready - (device.fds_[count].revents != 0 ? 1 : 0);
    }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::uint32_t rate_ = 0;
    double buffer_ = target_seconds;
    std::size_t request_bytes_ = 0;
    std::string default_sink_;
    int wake_fd_ = -1;
    std::array<pollfd, 64> fds_{};
};

}  // namespace

SoundDeviceHandle open_pulse_device() {
    auto device = std::make_unique<PulseDevice>();
    if (!device->open()) return nullptr;
    return device;
}

}  // namespace dodoveze
