#pragma once
// One sound output device: the system's default output, opened as it is,
// never chosen from a list. The sound thread alone uses it. A stream plays
// at the device's own pace; the device asks for samples as it needs them and
// says how long until the next one written is heard; some can take back what
// they hold and not yet played. One file per kind of
// device: pulse_device.cpp (the desktop's sound server), alsa_device.cpp
// (ALSA's default device, for systems without a server).
#include <cstddef>
#include <memory>
#include <optional>

namespace dodoveze {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual const char* name() const = 0;
    // Samples per second of the stream, the device's own so nothing resamples.
    virtual int sample_rate() const = 0;
    // Opens a stream; nothing plays and nothing wakes up between stop() and start().
    virtual bool start() = 0;
    // How much the device is kept holding: a sample written now is heard
    // at most this much later. Known once the stream is open.
    virtual double buffer_seconds() const = 0;
    // How many mono samples can be written now without waiting.
    virtual std::size_t frames_wanted() = 0;
    // Seconds from now until the next sample written is heard; none while the
    // device cannot say yet.
    virtual std::optional<double> latency_seconds() = 0;
    // Appends samples to the stream; false when the device failed.
    virtual bool write(const float* samples, std::size_t count) = 0;
    // A device that can rewrite what it holds is kept full well ahead of
    // what is heard, so a late wake-up never lets it run dry, and what a new
    // tone changes is written again. How far ahead of what is heard the
    // soonest sample that can still be rewritten lies; none when nothing can
    // be, and then everything written must already be decided.
    virtual std::optional<double> rewrite_seconds() const { return std::nullopt; }
    // How many of the frames written last can still be taken back, and
    // taking them back, so that the next write goes where they began
    // (rewind returns the frames taken back: all that were asked for, or none).
    virtual std::size_t frames_rewindable() { return 0; }
    virtual std::size_t rewind(std::size_t /*frames*/) { return 0; }
    // Whether the stream started again since the last call, after running
    // dry: what is written next is heard at once, not where the samples
    // written before would have put it.
    virtual bool restarted() { return false; }
    // Whether the device went away while it was in use (its sound server
    // ended, its card was unplugged): nothing written is heard any more.
    virtual bool lost() { return false; }
    // Ends the stream at once.
    virtual void stop() = 0;
    // Sleeps until the device has room for a new block, wake_fd is readable
    // or seconds have passed (seconds < 0: no limit).
    virtual void wait(int wake_fd, double seconds) = 0;
};

using SoundDeviceHandle = std::unique_ptr<SoundDevice>;

// Each returns null when its kind of device is not there. Neither prints.
SoundDeviceHandle open_pulse_device();
SoundDeviceHandle open_alsa_device(int preferred_rate);

}  // namespace dodoveze
