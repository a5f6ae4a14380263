#pragma once
// The tests' host: a virtual clock that every wait advances at once, and a
// script of keys. Shows nothing and hears nothing; the screen and the tone
// schedule are read back from the console itself, and the moment each tone
// was queued from the host.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "console/host.h"
#include "console/text.h"

namespace dodoveze::testing {

// A key of a headless run. Untimed keys are typed one at a time, each when the
// program next waits for the keyboard with nothing typed ahead, like a typist
// who waits for the screen; timed keys arrive at their moment on the virtual
// clock, typed ahead or not.
struct ScriptEvent {
    std::int64_t at = -1;  // cycles; -1 means untimed
    Text key;  // empty with is_break set: Ctrl+Break
    bool is_break = false;
};

struct KeyScript {
    std::deque<ScriptEvent> events;
};

// Thrown when the program waits for a key that the script does not have (or
// polls on with none left): the script is over, the run goes no further.
struct KeysExhausted : RunException {
    std::string what() const override { return "the key script ran out"; }
};

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(std::int64_t start_cycles = 0) : virtual_now(start_cycles) {}

    std::int64_t now() const override { return virtual_now; }
    void show(const Screen& screen) override {
        if (shown) shown(screen);
    }
    void take_keys(Keyboard& keyboard) override;
    void wait(Keyboard& keyboard, std::int64_t deadline, bool polling) override;
    void tone_queued(const ScheduledTone& tone) override { queued.push_back({virtual_now, tone}); }
    void tones_stopped(std::int64_t) override {}

    std::int64_t virtual_now;
    KeyScript script;
    // Every tone with the moment it was queued, as a sound output hears of it.
    struct QueuedTone {
        std::int64_t at;
        ScheduledTone tone;
    };
    std::vector<QueuedTone> queued;
    // How much later than its deadline a wait for the clock ends, as a
    // program thread on a busy machine wakes (none: at once).
    std::function<std::int64_t(std::int64_t deadline)> wakes_late;
    // Called with the screen each time the program brings the user's view up to date.
    std::function<void(const Screen&)> shown;
};

}  // namespace dodoveze::testing
