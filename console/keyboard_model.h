#pragma once
// The type-ahead store and the break request.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "console/text.h"

namespace dodoveze {

// Key results waiting to be taken, two bytes each in a ring of fixed size.
// While it is full the terminal is not read: further keys wait in the
// kernel's buffer, so a paste of any size costs no memory and loses nothing.
class KeyStore {
public:
    static constexpr std::size_t capacity = 4096;  // a whole form typed ahead, many times over

    KeyStore() = default;
    KeyStore(std::initializer_list<Text> keys);

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == capacity; }
    std::size_t size() const { return count_; }
    // A key result: one code, or 0 and a scan code. Ignored when full.
    void push_back(const Text& key);
    void push_code(std::uint8_t code) {  // a character's key result
        if (full()) return;
        slots_[(first_ + count_) % capacity] = code;
        ++count_;
    }
    Text front() const;
    void pop_front();
    void clear() { first_ = count_ = 0; }
    std::vector<Text> keys() const;  // oldest first
    bool operator==(const KeyStore& other) const { return keys() == other.keys(); }

private:
    std::array<std::uint16_t, capacity> slots_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

struct Keyboard {
    KeyStore type_ahead;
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
