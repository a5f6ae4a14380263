#include "tests/headless_host.h"

namespace dodoveze::testing {

namespace {

// Timed keys whose moment has come arrive by themselves.
void deliver_due(KeyScript& script, Keyboard& keyboard, std::int64_t until) {
    auto& events = script.events;
    // A full store takes no more: the rest wait, as they would in a terminal.
    while (!events.empty() && events.front().at >= 0 && events.front().at <= until && !keyboard.type_ahead.full()) {
        keyboard.receive(events.front().key, events.front().is_break);
        events.pop_front();
    }
}

// The scripted typist types its next untimed key.
bool type_next_untimed(KeyScript& script, Keyboard& keyboard) {
    auto& events = script.events;
    if (events.empty() || events.front().at >= 0) return false;
    keyboard.receive(events.front().key, events.front().is_break);
    events.pop_front();
    return true;
}

}  // namespace

void HeadlessHost::take_keys(Keyboard& keyboard) { deliver_due(script, keyboard, virtual_now); }

void HeadlessHost::wait(Keyboard& keyboard, std::int64_t deadline, bool polling) {
    if (deadline == no_deadline) {
        if (type_next_untimed(script, keyboard)) return;
        if (script.events.empty()) throw KeysExhausted{};
        if (script.events.front().at > virtual_now) virtual_now = script.events.front().at;
        return;
    }
    // A run that polls with no key left would poll forever.
    if (polling && keyboard.type_ahead.empty() && !type_next_untimed(script, keyboard) && script.events.empty()) {
        throw KeysExhausted{};
    }
    const std::int64_t woken = deadline + (wakes_late ? wakes_late(deadline) : 0);
    deliver_due(script, keyboard, woken);
    if (woken > virtual_now) virtual_now = woken;
}

}  // namespace dodoveze::testing
