#pragma once
// The type-ahead store and the break request.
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

Text extended_key(int scan_code);

}  // namespace dodoveze
