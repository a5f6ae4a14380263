#pragma once
// The type-ahead store and the break request, and the scripted keys of a
// headless run.
#include <cstdint>
#include <deque>

#include "console/text.h"

namespace dodoveze {

struct Keyboard {
    std::deque<Text> type_ahead;  // key results: one code, or 0 and a scan code
    bool break_requested = false;

    // A key arrives: it waits in the store, unless it is Ctrl+Break.
    void receive(const Text& key, bool is_break) {
        if (is_break) {
            break_requested = true;
        } else {
            type_ahead.push_back(key);
        }
    }
};

// A key of a headless run. Untimed keys are typed one at a time, each when the
// program next waits for the keyboard with nothing typed ahead, like a typist
// who waits for the screen; timed keys arrive at their moment on the virtual
// clock, typed ahead or not.
struct ScriptEvent {
    std::int64_t at = -1;  // cycles; -1 means untimed
    Text key;              // empty with is_break set: Ctrl+Break
    bool is_break = false;
};

struct KeyScript {
    std::deque<ScriptEvent> events;
};

Text extended_key(int scan_code);

}  // namespace dodoveze
