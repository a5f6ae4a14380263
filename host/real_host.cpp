/*
 * Connects the console to the real devices, on a clock that counts cycles from origin_ns_. Either
 * device pointer may be null, and its calls then do nothing, except that a wait with a deadline
 * still sleeps on the clock. An end requested from outside enters the run through take_keys, which
 * throws EndOfRun.
 */
#include "host/real_host.h"

#include <cerrno>
#include <time.h>

#include "console/clock.h"
#include "console/outcome.h"
#include "sound/sound_output.h"
#include "terminal/terminal.h"

namespace dodoveze {

RealHost::RealHost(std::int64_t origin_ns, Terminal* terminal, SoundOutput* sound)
    : origin_ns_(origin_ns), terminal_(terminal), sound_(sound) {}

std::int64_t RealHost::now() const { return ns_to_cycles(monotonic_ns() - origin_ns_); }

void RealHost::show(const Screen& screen) {
    if (terminal_ != nullptr) terminal_show(*terminal_, screen);
    // The device is opened once the first screen is out (it is long open
    // before the first tone).
    if (sound_ != nullptr) start_sound_output(*sound_);
}

void RealHost::take_keys(Keyboard& keyboard) {
    if (terminal_ == nullptr) return;
    terminal_read_keys(*terminal_, keyboard);
    const Outcome outcome = terminal_pending_end(*terminal_);
    // Outcome::ended stands here for no pending end, so it lets the run go on.
    if (outcome != Outcome::ended) throw EndOfRun{outcome};
}

void RealHost::wait(Keyboard& keyboard, std::int64_t deadline, bool) {
    if (terminal_ == nullptr) {
        // No keys can come: only the clock is waited for.
        if (deadline == no_deadline) throw EndOfRun{Outcome::hang_up};
        const std::int64_t at = origin_ns_ + cycles_to_ns(deadline);
        timespec ts{};
        ts.tv_sec = at / 1000000000;
        ts.tv_nsec = at % 1000000000;
        // The deadline is absolute, so a sleep broken by a signal resumes towards the same moment
        // instead of starting its full length again.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
        return;
    }
    // -1 stands for no deadline.
    terminal_wait(*terminal_, deadline == no_deadline ? -1 : origin_ns_ + cycles_to_ns(deadline), keyboard);
}

void RealHost::tone_queued(const ScheduledTone& tone) {
    if (sound_ == nullptr) return;
    start_sound_output(*sound_);
    sound_tone_queued(*sound_, tone);
}

void RealHost::tones_stopped(std::int64_t unit) {
    if (sound_ != nullptr) sound_stopped(*sound_, unit);
}

}  // namespace dodoveze
