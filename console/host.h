#pragma once
// The one seam between the console and the world. The program's host is the
// terminal, the real clock and the sound output; the tests' host is a virtual
// clock and a key script. The console calls these and never asks which host
// it has; a host may end the run by throwing EndOfRun (a signal, the terminal
// gone).
#include <cstdint>

#include "console/keyboard_model.h"
#include "console/screen_model.h"
#include "console/tones.h"

namespace dodoveze {

constexpr std::int64_t no_deadline = -1;

class Host {
public:
    // Timer cycles since the run's clock zero.
    virtual std::int64_t now() const = 0;
    // Brings what the user sees up to date with the screen.
    virtual void show(const Screen& screen) = 0;
    // Hands the keys that have arrived to the keyboard, without waiting.
    virtual void take_keys(Keyboard& keyboard) = 0;
    // Sleeps until a key may have arrived or the clock reaches the deadline
    // (cycles; no_deadline: for a key only). polling: the caller found no key
    // and polls again once the deadline has passed.
    virtual void wait(Keyboard& keyboard, std::int64_t deadline, bool polling) = 0;
    // Every tone as it joins the schedule, and every stop, for the sound output.
    virtual void tone_queued(const ScheduledTone& tone) = 0;
    virtual void tones_stopped(std::int64_t unit) = 0;

protected:
    ~Host() = default;
};

}  // namespace dodoveze
