#pragma once
// The program's host: the real clock, the terminal (shown through its writer,
// read through its key decoder) and the sound output. Either device may be
// absent: without a terminal the host only sleeps (the tune tool), without
// sound the tones keep their time unheard.
#include <cstdint>

#include "console/host.h"
#include "console/monotonic_clock.h"

namespace dodoveze {

struct Terminal;
struct SoundOutput;

class RealHost final : public Host {
public:
    // origin_ns: the monotonic moment of cycle 0, shared with the sound output.
    RealHost(std::int64_t origin_ns, Terminal* terminal, SoundOutput* sound);

    std::int64_t now() const override;
    void show(const Screen& screen) override;
    void take_keys(Keyboard& keyboard) override;
    void wait(Keyboard& keyboard, std::int64_t deadline, bool polling) override;
    void tone_queued(const ScheduledTone& tone) override;
    void tones_stopped(std::int64_t unit) override;

private:
    std::int64_t origin_ns_;
    Terminal* terminal_;
    SoundOutput* sound_;
};

}  // namespace dodoveze
