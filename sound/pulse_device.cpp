// Sound through the desktop's sound server (PulseAudio's protocol, which
// PipeWire serves too). Its main loop runs on the sound thread itself, inside
// wait(), so the client library adds no thread of its own. The stream is
// opened at the default sink's own rate, so the server does not resample.

#include <algorithm>
#include <array>
#include <cmath>
#include <poll.h>
#include <string>

#include "sound/sound_device.h"
#include "sound/sound_libraries.h"
#include "sound/fd_waits.h"
#include "console/monotonic_clock.h"

namespace dodoveze {

namespace {

// Only used once open_pulse_device has found the library.
const PulseLibrary& pulse() { return *pulse_library(); }

// A server that does not answer within this long is taken as absent.
constexpr double answer_timeout_seconds = 2.0;
// What the stream holds: the server asks for more in steps of the request
// size and plays a request's worth ahead of the ear (its own buffer), so a
// sample written more than that ahead can still be rewritten.
constexpr double held_seconds = 0.15;
constexpr double request_seconds = 0.01;
// Kept clear of what the server is about to play.
constexpr double rewrite_guard_seconds = 0.005;
// How far the stream may stand from where the server reads before it is
// started again there (see frames_wanted).
constexpr double off_course_seconds = 0.1;

class PulseDevice final : public SoundDevice {
public:
    ~PulseDevice() override {
        stop();
        if (context_ != nullptr) {
            pulse().pa_context_disconnect(context_);
            pulse().pa_context_unref(context_);
        }
        if (loop_ != nullptr) pulse().pa_mainloop_free(loop_);
    }

    bool open() {
        loop_ = pulse().pa_mainloop_new();
        if (loop_ == nullptr) return false;
        pulse().pa_mainloop_set_poll_func(loop_, poll_with_wake_fd, this);
        context_ = pulse().pa_context_new(pulse().pa_mainloop_get_api(loop_), "dodoveze");
        if (context_ == nullptr) return false;
        // Never start a server: only one that runs already is used.
        if (pulse().pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        if (!run_until([&] {
                return !PA_CONTEXT_IS_GOOD(pulse().pa_context_get_state(context_)) ||
                       pulse().pa_context_get_state(context_) == PA_CONTEXT_READY;
            }) ||
            pulse().pa_context_get_state(context_) != PA_CONTEXT_READY) {
            return false;
        }
        if (!finish(pulse().pa_context_get_server_info(context_, on_server_info, this))) return false;
        if (!default_sink_.empty()) {
            finish(pulse().pa_context_get_sink_info_by_name(context_, default_sink_.c_str(), on_sink_info, this));
        }
        return rate_ > 0;
    }

    const char* name() const override { return "pulse"; }
    int sample_rate() const override { return static_cast<int>(rate_); }

    bool start() override {
        if (stream_ != nullptr) return true;
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, rate_, 1};
        stream_ = pulse().pa_stream_new(context_, "tones", &spec, nullptr);
        if (stream_ == nullptr) return false;
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = bytes(held_seconds);
        // Playing starts at once and never pauses for want of samples: an
        // underrun is silence in its place, and every sample written stays
        // at its own moment.
        attr.prebuf = 0;
        attr.minreq = bytes(request_seconds);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        // Early requests: the server's own buffer is one request, however
        // much the stream holds.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_EARLY_REQUESTS | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE);
        if (pulse().pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0 ||
            !run_until([&] { return pulse().pa_stream_get_state(stream_) != PA_STREAM_CREATING; }) ||
            pulse().pa_stream_get_state(stream_) != PA_STREAM_READY) {
            stop();
            return false;
        }
        // Where the stream stands, before anything is written to it.
        finish(pulse().pa_stream_update_timing_info(stream_, nullptr, nullptr));
        const pa_buffer_attr* granted = pulse().pa_stream_get_buffer_attr(stream_);
        buffer_ = granted == nullptr ? held_seconds : seconds(granted->tlength);
        request_bytes_ = granted == nullptr ? bytes(request_seconds) : granted->minreq;
        ahead_of_ear_ = seconds(static_cast<std::uint32_t>(request_bytes_)) + rewrite_guard_seconds;
        pending_rewind_ = 0;
        jump_ = false;
        started_ = false;
        timing_since_start_ = false;
        pulse().pa_stream_set_started_callback(stream_, on_started, this);
        return true;
    }

    double buffer_seconds() const override { return buffer_; }

    // The stream is kept holding its whole length ahead, by its own timing
    // rather than the server's requests (which count a rewrite as more
    // written), a request's worth at a time.
    std::size_t frames_wanted() override {
        if (stream_ == nullptr) return 0;
        const std::optional<double> ahead = written_ahead_seconds();
        if (!ahead) return 0;
        // Until the server has begun to take samples from the stream, it is
        // given only what it asks for: a sink that was idle may play on for
        // a second what it rendered before, and each sample written past its
        // asking meanwhile makes it take back what it holds, which is heard
        // as lost time. Once it has begun, its timing is asked anew: what it
        // said meanwhile ran on as if the samples were being played.
        if (!started_) {
            return std::min(pulse().pa_stream_writable_size(stream_) / sizeof(float),
                            static_cast<std::size_t>(buffer_ * rate_));
        }
        if (!timing_since_start_) return 0;
        // A server that fell behind (held still, say, and let go) would
        // play all the rest late, and one that ran on while the stream was
        // not fed would drop what comes until the stream caught up: either
        // way what is written next goes where the server reads now.
        if (*ahead - sink_seconds() > buffer_ + off_course_seconds || *ahead < -off_course_seconds) {
            jump_ = true;
            pending_rewind_ = 0;
        }
        if (jump_) return static_cast<std::size_t>(buffer_ * rate_);
        const double net = std::max(*ahead, 0.0) - static_cast<double>(pending_rewind_) / rate_;
        const auto missing = static_cast<std::int64_t>((buffer_ - net) * rate_);
        if (missing < static_cast<std::int64_t>(request_bytes_ / sizeof(float)) && pending_rewind_ == 0) return 0;
        return static_cast<std::size_t>(std::max<std::int64_t>(missing, 0));
    }

    bool restarted() override { return jump_; }

    std::optional<double> latency_seconds() override {
        if (jump_) return ahead_of_ear_ + sink_seconds();
        const std::optional<double> ahead = written_ahead_seconds();
        if (!ahead) return std::nullopt;
        // Taken back further than the server's timing reaches yet: not known.
        const double after_rewind = std::max(*ahead, 0.0) - static_cast<double>(pending_rewind_) / rate_;
        if (after_rewind < 0) return std::nullopt;
        return after_rewind;
    }

    std::optional<double> rewrite_seconds() const override { return ahead_of_ear_; }

    // All that is written ahead (when the server's timing cannot be had for
    // a moment, the most the stream is kept holding): a rewrite of a sample
    // the server has taken already is dropped by the server, and what
    // follows still lands at its own moment.
    std::size_t frames_rewindable() override {
        const double ahead = written_ahead_seconds().value_or(buffer_);
        const auto frames = static_cast<std::int64_t>(ahead * rate_) - static_cast<std::int64_t>(pending_rewind_);
        return frames > 0 ? static_cast<std::size_t>(frames) : 0;
    }

    std::size_t rewind(std::size_t frames) override {
        pending_rewind_ += frames;
        return frames;
    }

    bool write(const float* samples, std::size_t count) override {
        if (stream_ == nullptr || pulse().pa_stream_get_state(stream_) != PA_STREAM_READY) return false;
        // After a rewind the samples go where the ones taken back began;
        // started again, just ahead of where the server reads, with all it
        // held dropped.
        auto offset = -static_cast<std::int64_t>(pending_rewind_ * sizeof(float));
        pa_seek_mode_t seek = PA_SEEK_RELATIVE;
        if (jump_) {
            if (pa_operation* flush = pulse().pa_stream_flush(stream_, nullptr, nullptr)) {
                pulse().pa_operation_unref(flush);
            }
            offset = bytes(ahead_of_ear_);
            seek = PA_SEEK_RELATIVE_ON_READ;
        }
        if (pulse().pa_stream_write(stream_, samples, count * sizeof(float), nullptr, offset, seek) < 0) return false;
        pending_rewind_ = 0;
        jump_ = false;
        // Hand the samples to the server now rather than at the next wait.
        pulse().pa_mainloop_iterate(loop_, 0, nullptr);
        return pulse().pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    bool lost() override {
        return pulse().pa_context_get_state(context_) != PA_CONTEXT_READY ||
               (stream_ != nullptr && pulse().pa_stream_get_state(stream_) != PA_STREAM_READY);
    }

    void stop() override {
        if (stream_ == nullptr) return;
        pulse().pa_stream_disconnect(stream_);
        pulse().pa_stream_unref(stream_);
        stream_ = nullptr;
        if (loop_ != nullptr) pulse().pa_mainloop_iterate(loop_, 0, nullptr);
    }

    void wait(int wake_fd, double seconds) override {
        wake_fd_ = wake_fd;
        // While a stream plays, the next request's worth is due a request's time on.
        if (stream_ != nullptr) {
            const double request = this->seconds(static_cast<std::uint32_t>(request_bytes_));
            seconds = seconds < 0 ? request : std::min(seconds, request);
        }
        // The loop polls in whole milliseconds.
        const int timeout = poll_timeout_ms(seconds);
        const int timeout_us = timeout < 0 ? -1 : 1000 * timeout;
        if (pulse().pa_mainloop_prepare(loop_, timeout_us) >= 0 && pulse().pa_mainloop_poll(loop_) >= 0) {
            pulse().pa_mainloop_dispatch(loop_);
        }
        wake_fd_ = -1;
    }

private:
    std::uint32_t bytes(double seconds) const {
        return static_cast<std::uint32_t>(std::lround(seconds * rate_)) * sizeof(float);
    }
    double seconds(std::uint32_t bytes) const { return static_cast<double>(bytes) / sizeof(float) / rate_; }

    // Seconds from now until the last sample written is heard, by the
    // server's timing (less than 0: it would have been heard that long
    // ago); none while it cannot say yet.
    std::optional<double> written_ahead_seconds() {
        pa_usec_t latency = 0;
        int negative = 0;
        if (stream_ == nullptr || pulse().pa_stream_get_latency(stream_, &latency, &negative) < 0) return std::nullopt;
        return (negative != 0 ? -1.0 : 1.0) * static_cast<double>(latency) / 1e6;
    }

    // How long the sink itself takes to play what it has taken from the stream.
    double sink_seconds() {
        const pa_timing_info* timing = pulse().pa_stream_get_timing_info(stream_);
        return timing != nullptr ? static_cast<double>(timing->sink_usec) / 1e6 : 0;
    }

    // Runs the main loop until done() holds, or gives up after the timeout.
    template <typename Done>
    bool run_until(Done done) {
        const double limit = monotonic_seconds() + answer_timeout_seconds;
        while (!done()) {
            const double left = limit - monotonic_seconds();
            if (left <= 0) return false;
            if (pulse().pa_mainloop_prepare(loop_, static_cast<int>(left * 1e6)) < 0 ||
                pulse().pa_mainloop_poll(loop_) < 0 || pulse().pa_mainloop_dispatch(loop_) < 0) {
                return false;
            }
        }
        return true;
    }

    bool finish(pa_operation* operation) {
        if (operation == nullptr) return false;
        const bool done = run_until([&] { return pulse().pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        pulse().pa_operation_unref(operation);
        return done;
    }

    static void on_server_info(pa_context*, const pa_server_info* info, void* user) {
        auto& device = *static_cast<PulseDevice*>(user);
        if (info == nullptr) return;
        device.rate_ = info->sample_spec.rate;
        if (info->default_sink_name != nullptr) device.default_sink_ = info->default_sink_name;
    }

    static void on_started(pa_stream* stream, void* user) {
        auto& device = *static_cast<PulseDevice*>(user);
        if (device.started_) return;
        device.started_ = true;
        if (pa_operation* update = pulse().pa_stream_update_timing_info(stream, on_timing, user)) {
            pulse().pa_operation_unref(update);
        } else {
            device.timing_since_start_ = true;
        }
    }
    static void on_timing(pa_stream*, int, void* user) { static_cast<PulseDevice*>(user)->timing_since_start_ = true; }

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
    double buffer_ = held_seconds;
    std::size_t request_bytes_ = 0;
    double ahead_of_ear_ = 0;  // the soonest a sample written now is heard
    std::size_t pending_rewind_ = 0;  // frames taken back, to be written again
    bool started_ = false;  // the server has begun to take the stream's samples
    bool timing_since_start_ = false;  // and has said where it stands since
    bool jump_ = false;  // the next write starts the stream again where the server reads
    std::string default_sink_;
    int wake_fd_ = -1;
    std::array<pollfd, 64> fds_{};
};

}  // namespace

SoundDeviceHandle open_pulse_device() {
    if (pulse_library() == nullptr) return nullptr;
    auto device = std::make_unique<PulseDevice>();
    if (!device->open()) return nullptr;
    return device;
}

}  // namespace dodoveze
