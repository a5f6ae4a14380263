// The sound output: the program thread hands tones to the sound thread
// through a lock-free single-producer ring; the sound thread renders the
// schedule a little ahead of time and pushes it to the device. The device is
// opened at start in the background, and a stream runs only while tones come,
// so a program waiting for a key costs nothing for sound.
#include "sound/sound_output.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <pthread.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sound/sound_device.h"
#include "sound/tone_renderer.h"
#include "sound/fd_waits.h"
#include "console/monotonic_clock.h"

namespace dodoveze {

namespace {

// The stream is stopped once the generator has been silent this long.
constexpr double idle_stop_seconds = 3.0;
// The device plays schedule time t at t + delay, the delay being at least
// this, and more if the device holds more.
constexpr double least_delay_seconds = 0.02;
constexpr double margin_seconds = 0.004;
// On a device kept full ahead, the time a tone queued now leaves the sound
// thread to wake and rewrite what it changes before that is played.
constexpr double reaction_seconds = 0.02;
// How often a device that takes more than the clock allows is fed.
constexpr double pace_seconds = 0.01;
// How long the end of a run waits for the last tone to be heard: without a
// word from the device when it is, and with one.
constexpr double end_limit_seconds = 1.5;
constexpr double end_limit_by_word_seconds = 3.5;
// How long the end of a run waits for a sound thread held up in a device
// that does not answer (a sound server that accepts and never replies).
constexpr auto worker_end_limit = std::chrono::milliseconds(500);
// Larger differences between the running sample count and the device's
// clock are corrected by a jump.
constexpr double resync_seconds = 0.02;
constexpr int reports_to_move = 3;
// Asked of ALSA when there is no sound server to say what it plays at.
constexpr int preferred_rate = 48000;
// A device that went away while tones were still to be heard (its sound
// server restarted, say) is looked for again this often, until they have been.
constexpr double reopen_seconds = 1.0;

struct ToneEvent {
    bool stop = false;
    ScheduledTone tone{};
    std::int64_t unit = 0;
};

}  // namespace

struct SoundOutput {
    double clock_origin_seconds = 0;  // monotonic time of cycle 0
    double delay_seconds = 0;  // the device plays schedule time t at t + delay
    int sample_rate = preferred_rate;

    // Program thread to sound thread.
    std::array<ToneEvent, 1024> ring{};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> read{0};

    // Sound thread only.
    ToneRenderer renderer;
    // The ring's events up to here have been looked at for what they change;
    // a stream renders no later ones (one queued meanwhile is written in by
    // the next look, from where it starts).
    std::uint32_t events_known = 0;

    // Shared, under the mutex.
    std::mutex mutex;
    bool want_running = false;
    bool quitting = false;
    double last_tone_end = 0;  // schedule seconds, when the last tone queued so far ends
    // Monotonic seconds when the device, by what it said as the samples went
    // to it, plays the end of that tone; 0 until they have gone to it.
    double last_end_written_heard = 0;
    // How far behind the schedule the device plays, by what it said as the
    // last samples went to it; none before any.
    std::optional<double> heard_late;
    std::string device_name = "none";
    bool has_device = false;

    bool device_known = false;  // the device is open, or known to be missing
    bool worker_done = false;
    std::condition_variable worker_changed;

    int wake_fd = -1;  // an eventfd: wakes the sound thread
    bool started = false;  // program thread only: the sound thread was asked for
    SoundDeviceHandle given_device;  // played through instead of the default output (tests)
    std::thread worker;
    bool abandoned = false;  // the worker was left behind in a device that does not answer
};

namespace {

void wake(const SoundOutput& sound) {
    if (sound.wake_fd < 0) return;
    const std::uint64_t one = 1;
    while (::write(sound.wake_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void drain_wakes(const SoundOutput& sound) {
    std::uint64_t count = 0;
    while (::read(sound.wake_fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

// Monotonic seconds when the last tone queued so far has been heard to its
// end. Under the mutex.
double last_tone_heard(const SoundOutput& sound) {
    return sound.clock_origin_seconds + sound.last_tone_end + sound.delay_seconds;
}

SoundDeviceHandle open_default_device() {
    if (SoundDeviceHandle pulse = open_pulse_device()) return pulse;
    return open_alsa_device(preferred_rate);
}

// The first schedule sample that the tones queued and not yet taken change,
// up to the ring's event `end`.
std::int64_t first_sample_changed(const SoundOutput& sound, std::uint32_t end) {
    std::int64_t first = INT64_MAX;
    for (std::uint32_t at = sound.read.load(std::memory_order_relaxed); at != end; ++at) {
        const ToneEvent& event = sound.ring[at % sound.ring.size()];
        const std::int64_t unit = event.stop ? event.unit : event.tone.start_unit;
        first = std::min(first, first_sample_changed_by(sound.sample_rate, unit));
    }
    return first;
}

// Where each block written lately began, so that what a new tone changes can
// be rendered and written again from the block it falls in.
struct WrittenBlocks {
    std::array<RenderPoint, 512> points{};
    std::size_t count = 0;

    void clear() { count = 0; }
    void add(const RenderPoint& point) {
        if (count == points.size()) {
            std::copy(points.begin() + 1, points.end(), points.begin());
            --count;
        }
        points[count++] = point;
    }
    // The latest block start at or before `target` that is not before
    // `earliest`; else the first one after `earliest` (what lies before it
    // is played already, so the change is heard from there on); null for none.
    const RenderPoint* start_for(std::int64_t target, std::int64_t earliest) const {
        const RenderPoint* found = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            if (points[i].sample < earliest) continue;
            if (found == nullptr || points[i].sample <= target) found = &points[i];
            if (points[i].sample > target) break;
        }
        return found;
    }
    void drop_from(std::int64_t sample) {
        while (count > 0 && points[count - 1].sample >= sample)
            --count;
    }
};

// Renders from the tones looked at so far (events_known), taking them from the ring.
void render_known(SoundOutput& sound, std::int64_t first_sample, float* out, std::size_t frames) {
    std::uint32_t at = sound.read.load(std::memory_order_relaxed);
    const std::uint32_t end = sound.events_known;
    for (; at != end; ++at) {
        const ToneEvent& event = sound.ring[at % sound.ring.size()];
        if (event.stop) {
            renderer_stop(sound.renderer, event.unit);
        } else {
            renderer_add(sound.renderer, event.tone);
        }
    }
    sound.read.store(at, std::memory_order_release);
    render_tones(sound.renderer, first_sample, out, frames);
}

// The pieces a stream is rendered in: 5 ms, each a point that a rewind can go back to.
std::size_t piece_frames(const SoundOutput& sound) { return static_cast<std::size_t>(sound.sample_rate / 200); }

// Renders frames from schedule sample `next` into block, piece by piece.
void render_block(SoundOutput& sound, WrittenBlocks& blocks, std::int64_t next, std::size_t frames,
                  std::vector<float>& block) {
    const std::size_t rewind_step = piece_frames(sound);
    block.resize(frames);
    for (std::size_t done = 0; done < frames; done += rewind_step) {
        const std::size_t piece = std::min(rewind_step, frames - done);
        const std::int64_t at = next + static_cast<std::int64_t>(done);
        blocks.add(RenderPoint{at, sound.renderer.phase});
        render_known(sound, at, block.data() + done, piece);
    }
}

// A tone queued since the stream was written past its start is written in:
// from the start of the block the change falls in (or, where that is played
// already, the first block the device still holds) up to where the stream
// stood. That stretch is rendered again first; then the device says anew
// how much it still holds unplayed (the rendering may have been held up),
// gives back the part of the stretch it can, and gets it again at once, so
// that it never holds less than it did for longer than two calls.
void take_back_for_changes(SoundOutput& sound, SoundDevice& device, WrittenBlocks& blocks, std::int64_t next,
                           std::vector<float>& block) {
    const std::uint32_t end = sound.written.load(std::memory_order_acquire);
    const std::int64_t changed = first_sample_changed(sound, end);
    sound.events_known = end;
    if (changed >= next) return;
    const RenderPoint* start = blocks.start_for(changed, next - static_cast<std::int64_t>(device.frames_rewindable()));
    if (start == nullptr || start->sample >= next) return;
    const RenderPoint from = *start;
    if (!renderer_rewind(sound.renderer, from)) return;
    blocks.drop_from(from.sample);
    render_block(sound, blocks, from.sample, static_cast<std::size_t>(next - from.sample), block);
    const std::int64_t earliest = next - static_cast<std::int64_t>(device.frames_rewindable());
    const RenderPoint* still = blocks.start_for(std::max(changed, earliest), earliest);
    if (still == nullptr || still->sample >= next) {
        blocks.clear();  // all played meanwhile: the device keeps what it has
        return;
    }
    const auto skipped = static_cast<std::size_t>(still->sample - from.sample);
    const auto back = static_cast<std::size_t>(next - still->sample);
    if (device.rewind(back) == back) {
        device.write(block.data() + skipped, back);
    } else {
        blocks.clear();  // the device kept what it has; the blocks no longer say what that is
    }
}

// The running count of samples by the device's report of when the next one
// is heard. The first reports come before the stream plays and are rough;
// until the first tone the count follows them, and after that only a large
// difference moves it (a jump is a click in a tone), and only when the next
// reports agree: a thread held up between reading the clock and the device's
// report sees a difference that is not there. A device kept full ahead plays
// every sample at its own moment: once sounding, its count is moved only
// when the device says it started again (a card that ran dry; a sound server
// that fell behind, or ran on while the stream was not fed).
void follow_the_device(const SoundOutput& sound, double heard_from, bool rewriting, bool sounded, bool restarted,
                       std::optional<std::int64_t>& next, int& disagreements, WrittenBlocks& blocks) {
    const auto rate = static_cast<double>(sound.sample_rate);
    const std::int64_t expected = schedule_sample_heard_at(sound, heard_from);
    const bool settling = next && !sounded && renderer_silent_at(sound.renderer, *next);
    const bool apart = next && std::llabs(expected - *next) > std::llround(resync_seconds * rate);
    disagreements = apart ? disagreements + 1 : 0;
    if (!next || restarted || settling || (!rewriting && disagreements >= reports_to_move)) {
        if (next != expected) blocks.clear();
        next = expected;
        disagreements = 0;
    }
}

// What the device's word for the first sample of the block just written
// from schedule sample `first` (`heard_from`) says: how late it plays the
// schedule, and when the block holds the end of the last tone queued, the
// moment that end is heard.
void note_heard(SoundOutput& sound, double last_end, std::int64_t first, std::size_t count, double heard_from) {
    std::lock_guard lock(sound.mutex);
    const double due =
        sound.clock_origin_seconds + sound.delay_seconds + static_cast<double>(first) / sound.sample_rate;
    sound.heard_late = std::max(0.0, heard_from - due);
    const auto end = static_cast<std::int64_t>(std::llround(last_end * sound.sample_rate));
    if (end < first || end > first + static_cast<std::int64_t>(count)) return;
    if (sound.last_tone_end != last_end) return;  // a later tone came meanwhile
    sound.last_end_written_heard = heard_from + static_cast<double>(end - first) / sound.sample_rate;
}

// The delay at which the schedule is played. Without rewriting, everything
// written must already be decided (a tone is queued at the latest when it
// starts): the delay covers the most the device holds, and a margin for the
// thread's own lateness. With it, the delay covers the soonest a rewrite is
// heard and the thread's time to make it.
void set_delay_for_device(SoundOutput& sound, const SoundDevice& device, std::optional<double> rewrite) {
    std::lock_guard lock(sound.mutex);
    const double least = rewrite ? *rewrite + reaction_seconds : device.buffer_seconds() + margin_seconds;
    sound.delay_seconds = std::max(sound.delay_seconds, least);
}

// What a stream keeps from one write to the next.
struct Stream {
    bool rewriting = false;  // the device can rewrite what it holds
    std::vector<float> block;
    std::optional<std::int64_t> next;  // the schedule sample the next block begins with, once known
    WrittenBlocks blocks;
    // A device is never fed faster than it can play: one that takes
    // everything at once (a file, a null device) is paced by the clock.
    double start = 0;
    std::int64_t written = 0;
    int disagreements = 0;  // reports in a row far from the running count
    bool restarted = false;  // the device ran dry and started again since the count was last set
    bool sounded = false;
};

// Writes the next block of `frames`, from the schedule sample the device's
// word says is heard next (`heard_from`). Started again after running dry,
// the device plays from the first sample written: only a few milliseconds go
// first, so that the time spent rendering does not put the rest of the tune
// late. The frames written; none when the device went away.
std::optional<std::size_t> write_block(SoundOutput& sound, SoundDevice& device, Stream& stream, std::size_t frames,
                                       std::optional<double> latency, double heard_from, bool looked, double last_end,
                                       double now) {
    std::size_t count = frames;
    if (latency) {
        follow_the_device(sound, heard_from, stream.rewriting, stream.sounded, stream.restarted, stream.next,
                          stream.disagreements, stream.blocks);
        if (stream.restarted) count = std::min(frames, piece_frames(sound));
        stream.restarted = false;
    } else if (!stream.next) {
        stream.next = schedule_sample_heard_at(sound, now);  // the earliest it can be heard
    }
    // Without rewriting (or before the first write) every tone queued so far
    // is rendered as it is.
    if (!looked) sound.events_known = sound.written.load(std::memory_order_acquire);
    render_block(sound, stream.blocks, *stream.next, count, stream.block);
    if (!device.write(stream.block.data(), count)) return std::nullopt;
    note_heard(sound, last_end, *stream.next, count, heard_from);
    *stream.next += static_cast<std::int64_t>(count);
    stream.sounded =
        stream.sounded || std::any_of(stream.block.begin(), stream.block.end(), [](float x) { return x != 0.0f; });
    stream.written += static_cast<std::int64_t>(count);
    return count;
}

// What a turn of feeding leaves to do: the device went away, the rest is to
// go at once, or a wait (briefly when ahead of the clock or waiting for the
// device's timing, which would wake at once; else until the device asks).
enum class Fed { lost, again, wait_briefly, wait_for_device };

// One turn: tones queued since are written in where they fall, and the
// device is given what it asks for, but no more than the clock allows.
Fed feed_once(SoundOutput& sound, SoundDevice& device, Stream& stream, double now, double last_end) {
    const auto rate = static_cast<double>(sound.sample_rate);
    const bool looked = stream.rewriting && stream.next.has_value();
    if (looked) take_back_for_changes(sound, device, stream.blocks, *stream.next, stream.block);
    const std::size_t wanted = device.frames_wanted();
    stream.restarted = device.restarted() || stream.restarted;
    const auto allowed =
        static_cast<std::int64_t>((now - stream.start + device.buffer_seconds()) * rate) - stream.written;
    const std::size_t frames = std::min(wanted, static_cast<std::size_t>(std::max<std::int64_t>(allowed, 0)));
    // When the next sample written is heard, by the device's word and the
    // moment it was asked (the thread may be held up after either).
    const double asked = monotonic_seconds();
    const std::optional<double> latency = frames > 0 ? device.latency_seconds() : std::nullopt;
    const double heard_from = asked + latency.value_or(device.buffer_seconds());
    // A device kept full ahead is first written to once it says when a
    // sample written is heard: until then it plays silence, losing nothing.
    if (frames > 0 && (latency || !stream.rewriting)) {
        const std::optional<std::size_t> count =
            write_block(sound, device, stream, frames, latency, heard_from, looked, last_end, now);
        if (!count) return Fed::lost;
        if (*count < frames) return Fed::again;
    }
    return frames < wanted || (frames > 0 && !latency && stream.rewriting) ? Fed::wait_briefly : Fed::wait_for_device;
}

// Feeds the device while tones come, as it asks; the stream stops after a
// silence. The device says when the next sample is heard, and the schedule
// is played a fixed delay late, so a block is rendered from the schedule
// sample heard at that moment. The device's clock and the system's drift
// apart slowly; a running count of samples follows the device and is moved
// only when the two differ by more than a little.
//
// A device that can rewrite what it holds is kept full well ahead (silence
// where nothing is known yet), so a sound thread woken late on a busy machine
// never lets it run dry; a tone queued since is written in by rewinding to
// the block it falls in. A device that cannot is given only what is decided,
// a little ahead of the ear. False when the device went away meanwhile.
bool stream_tones(SoundOutput& sound, SoundDevice& device) {
    const std::optional<double> rewrite = device.rewrite_seconds();
    set_delay_for_device(sound, device, rewrite);
    Stream stream;
    stream.rewriting = rewrite.has_value();
    stream.start = monotonic_seconds();
    double last_heard = 0;
    bool lost = false;
    for (;;) {
        drain_wakes(sound);
        double last_end = 0;
        {
            std::lock_guard lock(sound.mutex);
            if (sound.quitting) break;
            last_heard = last_tone_heard(sound);
            last_end = sound.last_tone_end;
        }
        const double now = monotonic_seconds();
        if (now > last_heard + idle_stop_seconds) break;
        const Fed fed = device.lost() ? Fed::lost : feed_once(sound, device, stream, now, last_end);
        lost = fed == Fed::lost;
        if (lost) break;
        if (fed == Fed::again) continue;
        const double until_idle = last_heard + idle_stop_seconds - now;
        if (fed == Fed::wait_briefly) {
            wait_for_fd(sound.wake_fd, std::min({until_idle, device.buffer_seconds() / 2, pace_seconds}));
        } else {
            device.wait(sound.wake_fd, until_idle);
        }
    }
    device.stop();
    if (lost) return false;
    std::lock_guard lock(sound.mutex);
    // A tone queued just as the stream stopped starts it again.
    if (last_tone_heard(sound) == last_heard) sound.want_running = false;
    return true;
}

// Plays through the device from now on (none: the tones go on unheard).
void use_device(SoundOutput& sound, const SoundDeviceHandle& device) {
    std::lock_guard lock(sound.mutex);
    if (device) {
        // Sample for sample from the same schedule, at the new device's rate.
        sound.sample_rate = device->sample_rate();
        sound.renderer.sample_rate = sound.sample_rate;
        sound.device_name = device->name();
    }
    sound.has_device = device != nullptr;
}

// Sleeps until the program thread wakes the sound thread, at most `seconds`
// (< 0: no limit), in the device's own wait where there is one.
void idle(const SoundOutput& sound, const SoundDeviceHandle& device, double seconds) {
    if (device) {
        device->wait(sound.wake_fd, seconds);
    } else {
        wait_for_fd(sound.wake_fd, seconds);
    }
}

void serve_tones(SoundOutput& sound) {
    // Only the default output is looked for again once it is lost; a device
    // given instead is the only one.
    const bool reopens = !sound.given_device;
    SoundDeviceHandle device = sound.given_device ? std::move(sound.given_device) : open_default_device();
    use_device(sound, device);
    sound.renderer.sample_rate = sound.sample_rate;
    {
        std::lock_guard lock(sound.mutex);
        sound.device_known = true;
        sound.worker_changed.notify_all();
    }
    std::optional<double> reopen_at;  // when a lost device is looked for again
    for (;;) {
        drain_wakes(sound);
        bool start = false;
        double last_heard = 0;
        {
            std::lock_guard lock(sound.mutex);
            if (sound.quitting) break;
            start = sound.want_running;
            last_heard = last_tone_heard(sound);
        }
        const double now = monotonic_seconds();
        if (start && !device && reopen_at) {
            if (now > last_heard + idle_stop_seconds) {
                std::lock_guard lock(sound.mutex);
                if (last_tone_heard(sound) == last_heard) sound.want_running = false;
            } else if (now >= *reopen_at) {
                device = open_default_device();
                use_device(sound, device);
                reopen_at = now + reopen_seconds;
            } else {
                idle(sound, device, *reopen_at - now);
            }
        } else if (!start || !device) {
            idle(sound, device, -1);
        } else if (!device->start() || !stream_tones(sound, *device)) {
            // Gone: the tones go on unheard until it is there again.
            device.reset();
            use_device(sound, device);
            if (reopens) reopen_at = monotonic_seconds() + reopen_seconds;
        }
    }
}

void run_worker(SoundOutput& sound) {
    serve_tones(sound);
    std::lock_guard lock(sound.mutex);
    sound.worker_done = true;
    sound.device_known = true;
    sound.worker_changed.notify_all();
}

void push(SoundOutput& sound, const ToneEvent& event, std::int64_t end_unit) {
    const std::uint32_t at = sound.written.load(std::memory_order_relaxed);
    // The ring fills only when no stream takes the tones from it (no device,
    // or one that failed): those tones would not be heard anyway.
    if (at - sound.read.load(std::memory_order_acquire) >= sound.ring.size()) return;
    sound.ring[at % sound.ring.size()] = event;
    sound.written.store(at + 1, std::memory_order_release);
    {
        std::lock_guard lock(sound.mutex);
        // A tone moves the end later; a stop moves it only when it cuts the
        // last tone short (the one at the end of a run comes after it, and
        // what the device said of that end still holds).
        const double end = static_cast<double>(end_unit * cycles_per_unit) / timer_hz;
        if (event.stop ? end < sound.last_tone_end : end != sound.last_tone_end) {
            sound.last_tone_end = end;
            sound.last_end_written_heard = 0;
        }
        sound.want_running = true;
    }
    // A running stream is woken too: a device kept full ahead has the tone
    // written in at once.
    wake(sound);
}

SoundOutput* new_sound_output(std::int64_t clock_origin_ns) {
    auto* sound = new SoundOutput;
    sound->clock_origin_seconds = static_cast<double>(clock_origin_ns) / 1e9;
    sound->renderer.tones.reserve(4096);
    return sound;
}

}  // namespace

std::int64_t schedule_sample_heard_at(const SoundOutput& sound, double monotonic_seconds) {
    const double schedule_seconds = monotonic_seconds - sound.clock_origin_seconds - sound.delay_seconds;
    return std::llround(schedule_seconds * sound.sample_rate);
}

void render_for_device(SoundOutput& sound, std::int64_t first_sample, float* out, std::size_t frames) {
    sound.events_known = sound.written.load(std::memory_order_acquire);
    render_known(sound, first_sample, out, frames);
}

void wait_for_sound_device(SoundOutput& sound, double limit_seconds) {
    std::unique_lock lock(sound.mutex);
    if (!sound.worker.joinable()) return;
    sound.worker_changed.wait_for(lock, std::chrono::duration<double>(limit_seconds),
                                  [&] { return sound.device_known; });
}

double sound_output_delay(SoundOutput& sound) {
    std::lock_guard lock(sound.mutex);
    return sound.delay_seconds;
}

std::string sound_output_device(SoundOutput& sound) {
    std::lock_guard lock(sound.mutex);
    return sound.device_name + " " + std::to_string(sound.sample_rate);
}

SoundOutputHandle open_sound_output(std::int64_t clock_origin_ns) {
    return open_sound_output_with(nullptr, clock_origin_ns);
}

SoundOutputHandle open_sound_output_with(SoundDeviceHandle device, std::int64_t clock_origin_ns) {
    SoundOutputHandle sound = sound_output_to_start(clock_origin_ns);
    sound->given_device = std::move(device);
    start_sound_output(*sound);
    return sound;
}

SoundOutputHandle sound_output_to_start(std::int64_t clock_origin_ns) {
    SoundOutputHandle sound(new_sound_output(clock_origin_ns));
    sound->delay_seconds = least_delay_seconds;
    sound->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return sound;
}

void start_sound_output(SoundOutput& sound) {
    if (sound.started) return;
    sound.started = true;
    if (sound.wake_fd < 0) return;
    // Signals are the program thread's business: the sound thread starts
    // with all of them blocked.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        sound.worker = std::thread(run_worker, std::ref(sound));
    } catch (const std::system_error&) {
        // No thread to be had (a tight limit on memory or threads): the
        // tones go on unheard, on the same schedule.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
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

bool finish_sound_output(SoundOutput& sound, bool promptly) {
    if (!promptly) {
        // The device plays behind the schedule: let it catch up with the
        // last tone, by what it said of its end when that went to it, or
        // else of how late it plays (a sink that was idle when the stream
        // began may play everything a second or two late), but no longer
        // than a device could plausibly need.
        const double start = monotonic_seconds();
        for (;;) {
            double heard_at = 0;
            double limit = start + end_limit_seconds;
            {
                std::lock_guard lock(sound.mutex);
                if (sound.has_device && sound.want_running) {
                    const double written = sound.last_end_written_heard;
                    if (written > 0 || sound.heard_late) limit = start + end_limit_by_word_seconds;
                    const double by_word = written > 0        ? written
                                           : sound.heard_late ? last_tone_heard(sound) + *sound.heard_late
                                                              : limit;
                    heard_at = std::max(last_tone_heard(sound), by_word);
                }
            }
            const double now = monotonic_seconds();
            if (now >= heard_at || now >= limit) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::unique_lock lock(sound.mutex);
    sound.quitting = true;
    wake(sound);
    if (!sound.worker.joinable()) return !sound.abandoned;
    if (!sound.worker_changed.wait_for(lock, worker_end_limit, [&] { return sound.worker_done; })) {
        sound.worker.detach();
        sound.abandoned = true;
        return false;
    }
    lock.unlock();
    sound.worker.join();
    return true;
}

void SoundOutputDeleter::operator()(SoundOutput* sound) const {
    if (sound == nullptr) return;
    // A worker left behind still uses the output: it goes with the process.
    if (!finish_sound_output(*sound, true)) return;
    if (sound->wake_fd >= 0) ::close(sound->wake_fd);
    delete sound;
}

}  // namespace dodoveze
