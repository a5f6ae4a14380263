// A test device for ALSA: plays at the rate of the system's monotonic clock,
// as a sound card does, and writes what it plays to a file at the moment it
// is played (sample n of the file is heard n / rate seconds after the first
// stream started), so a test reads back not only the samples but when they
// were heard. When the program falls behind, the device runs dry as a card
// does (an underrun, EPIPE) and the file holds silence for that time.
//
//   pcm_type.dodoveze_clock { lib "/path/libasound_module_pcm_dodoveze_clock.so" }
//   pcm.!default { type dodoveze_clock file "/path/heard.raw" channels 2 }
//
// 32-bit float, 48000 Hz, one channel unless told (the file holds the first).
// With `writes_in_part true` it takes a write in part, as a bridge to a busy
// link may: of each transfer of more than a few frames it takes half and
// refuses the next (EAGAIN), so a write returns short and the rest comes in
// a write of its own.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned device_rate = 48000;

struct ClockedDevice {
    snd_pcm_ioplug_t io{};
    int timer = -1;
    int out = -1;
    double first_start = -1;  // when the first stream started: the file's sample 0
    double start = 0;  // when this stream started
    bool running = false;
    snd_pcm_uframes_t heard = 0;  // frames of this stream written to the file
    std::vector<float> ring;  // the last buffer's worth written, by position
    bool in_part = false;  // takes writes in part
    bool refuse_next = false;
};

double seconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

ClockedDevice& device_of(snd_pcm_ioplug_t* io) { return *static_cast<ClockedDevice*>(io->private_data); }

// Frames of this stream played by now.
snd_pcm_uframes_t played(const ClockedDevice& d) {
    return static_cast<snd_pcm_uframes_t>((seconds_now() - d.start) * device_rate);
}

// Writes the frames played since the last time, at their moments in the file.
void write_heard(ClockedDevice& d, snd_pcm_uframes_t until) {
    if (until <= d.heard || d.ring.empty()) return;
    std::vector<float> samples;
    samples.reserve(until - d.heard);
    for (snd_pcm_uframes_t at = d.heard; at < until; ++at)
        samples.push_back(d.ring[at % d.ring.size()]);
    const auto origin = static_cast<off_t>(std::llround((d.start - d.first_start) * device_rate));
    const auto offset = static_cast<off_t>((origin + static_cast<off_t>(d.heard)) * sizeof(float));
    (void)!pwrite(d.out, samples.data(), samples.size() * sizeof(float), offset);
    d.heard = until;
}

int on_start(snd_pcm_ioplug_t* io) {
    ClockedDevice& d = device_of(io);
    d.start = seconds_now();
    if (d.first_start < 0) d.first_start = d.start;
    d.heard = 0;
    d.running = true;
    // The device's interrupt: once a period.
    const auto period_ns = static_cast<long>(1e9 * static_cast<double>(io->period_size) / device_rate);
    itimerspec every{};
    every.it_interval.tv_sec = period_ns / 1000000000;
    every.it_interval.tv_nsec = period_ns % 1000000000;
    every.it_value = every.it_interval;
    timerfd_settime(d.timer, 0, &every, nullptr);
    return 0;
}

int on_stop(snd_pcm_ioplug_t* io) {
    ClockedDevice& d = device_of(io);
    const snd_pcm_uframes_t written = io->appl_ptr;
    if (d.running) write_heard(d, std::min(played(d), written));
    d.running = false;
    const itimerspec off{};
    timerfd_settime(d.timer, 0, &off, nullptr);
    return 0;
}

snd_pcm_sframes_t on_pointer(snd_pcm_ioplug_t* io) {
    ClockedDevice& d = device_of(io);
    std::uint64_t ticks = 0;
    while (read(d.timer, &ticks, sizeof ticks) > 0) {
    }
    if (!d.running) return 0;
    const snd_pcm_uframes_t now = played(d);
    const snd_pcm_uframes_t written = io->appl_ptr;
    if (now > written) {
        // Played past what was written: the card ran dry.
        write_heard(d, written);
        d.running = false;
        return -EPIPE;
    }
    write_heard(d, now);
    return static_cast<snd_pcm_sframes_t>(now % io->buffer_size);
}

snd_pcm_sframes_t on_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                              snd_pcm_uframes_t size) {
    ClockedDevice& d = device_of(io);
    if (d.in_part && std::exchange(d.refuse_next, false)) return -EAGAIN;
    if (d.in_part && size > 16) {
        size /= 2;
        d.refuse_next = true;
    }
    if (d.ring.size() != io->buffer_size) d.ring.assign(io->buffer_size, 0.0f);
    const snd_pcm_channel_area_t& first = areas[0];
    for (snd_pcm_uframes_t i = 0; i < size; ++i) {
        const auto* byte = static_cast<const char*>(first.addr) + (first.first + first.step * (offset + i)) / 8;
        float sample = 0;
        std::memcpy(&sample, byte, sizeof sample);
        d.ring[(io->appl_ptr + i) % d.ring.size()] = sample;
    }
    return static_cast<snd_pcm_sframes_t>(size);
}

int on_prepare(snd_pcm_ioplug_t* io) {
    ClockedDevice& d = device_of(io);
    d.running = false;
    d.heard = 0;
    return 0;
}

int on_close(snd_pcm_ioplug_t* io) {
    ClockedDevice* d = &device_of(io);
    close(d->timer);
    close(d->out);
    delete d;
    return 0;
}

const snd_pcm_ioplug_callback_t callbacks = [] {
    snd_pcm_ioplug_callback_t c{};
    c.start = on_start;
    c.stop = on_stop;
    c.pointer = on_pointer;
    c.transfer = on_transfer;
    c.prepare = on_prepare;
    c.close = on_close;
    return c;
}();

int set_constraints(snd_pcm_ioplug_t* io, long channels) {
    const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    const unsigned int formats[] = {SND_PCM_FORMAT_FLOAT_LE};
    int err = 0;
    if ((err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
        (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, static_cast<unsigned>(channels),
                                               static_cast<unsigned>(channels))) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, device_rate, device_rate)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 128, 64 * 1024)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 256, 1024 * 1024)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0) {
        return err;
    }
    return 0;
}

}  // namespace

extern "C" SND_PCM_PLUGIN_DEFINE_FUNC(dodoveze_clock) {
    (void)root;
    const char* file = nullptr;
    long channels = 1;
    int in_part = 0;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* entry = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(entry, &id) < 0) continue;
        if (std::strcmp(id, "comment") == 0 || std::strcmp(id, "type") == 0 || std::strcmp(id, "hint") == 0) continue;
        if (std::strcmp(id, "file") == 0 && snd_config_get_string(entry, &file) >= 0) continue;
        if (std::strcmp(id, "channels") == 0 && snd_config_get_integer(entry, &channels) >= 0) continue;
        if (std::strcmp(id, "writes_in_part") == 0 && (in_part = snd_config_get_bool(entry)) >= 0) continue;
        return -EINVAL;
    }
    if (file == nullptr || stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;
    auto* d = new ClockedDevice;
    d->in_part = in_part > 0;
    d->out = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    d->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (d->out < 0 || d->timer < 0) {
        if (d->out >= 0) close(d->out);
        if (d->timer >= 0) close(d->timer);
        delete d;
        return -errno;
    }
    d->io.version = SND_PCM_IOPLUG_VERSION;
    d->io.name = "a test device played by the monotonic clock";
    d->io.mmap_rw = 0;
    d->io.callback = &callbacks;
    d->io.private_data = d;
    d->io.poll_fd = d->timer;
    d->io.poll_events = POLLIN;
    int err = snd_pcm_ioplug_create(&d->io, name, stream, mode);
    if (err < 0) {
        close(d->out);
        close(d->timer);
        delete d;
        return err;
    }
    if ((err = set_constraints(&d->io, channels)) < 0) {
        snd_pcm_ioplug_delete(&d->io);
        return err;
    }
    *pcmp = d->io.pcm;
    return 0;
}

extern "C" {
SND_PCM_PLUGIN_SYMBOL(dodoveze_clock);
}
