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
    // The oldest key as a number, no text built: its character code, or
    // extended_code of the scan code of a key without one.
    std::uint16_t front_code() const { return slots_[first_]; }
    static constexpr std::uint16_t extended_code(int scan_code) {
        return static_cast<std::uint16_t>(0x100 | (scan_code & 0xFF));
    }
    void pop_front();
    // Takes keys from the front, no text built, while `passed(code)` says so.
    template <typename Passed>
    void pop_front_while(Passed passed) {
        while (count_ > 0 && passed(slots_[first_])) {
            first_ = (first_ + 1) % capacity;
            --count_;
        }
    }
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
