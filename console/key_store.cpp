// The type-ahead store: key results in a ring of fixed size.
#include "console/keyboard_model.h"

namespace dodoveze {

Text extended_key(int scan_code) { return Text{'\0', static_cast<char>(scan_code)}; }

// A slot holds a character code, or the extended code of the scan code of a
// key without one.
KeyStore::KeyStore(std::initializer_list<Text> keys) {
    for (const Text& key : keys)
        push_back(key);
}

void KeyStore::push_back(const Text& key) {
    if (full() || key.empty()) return;
    const auto code = static_cast<unsigned char>(key[0]);
    const auto scan = key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0;
    slots_[(first_ + count_) % capacity] = key.size() > 1 && code == 0 ? extended_code(scan) : std::uint16_t{code};
    ++count_;
}

namespace {

Text key_of_slot(std::uint16_t slot) {
    return slot & KeyStore::extended_code(0) ? extended_key(slot & 0xFF) : Text(1, static_cast<char>(slot));
}

}  // namespace

Text KeyStore::front() const { return key_of_slot(slots_[first_]); }

void KeyStore::pop_front() {
    if (empty()) return;
    first_ = (first_ + 1) % capacity;
    --count_;
}

std::vector<Text> KeyStore::keys() const {
    std::vector<Text> result;
    for (std::size_t i = 0; i < count_; ++i)
        result.push_back(key_of_slot(slots_[(first_ + i) % capacity]));
    return result;
}

}  // namespace dodoveze
