// Any bytes at any timing: every key result has a valid shape and a sound
// meaning, and the same bytes give the same keys whether they arrive at once
// or spread out within the escape delay.
#include <cstdlib>

#include "terminal/key_decoder.h"

using namespace dodoveze;

namespace {

enum class Timing { fuzzed, at_once, spread };

std::vector<DecodedKey> decode(const std::uint8_t* data, std::size_t size, Timing timing) {
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    std::int64_t now = 0;
    // Each byte comes with a gap: the low bits of the following byte, in ms;
    // or all at one moment; or at most one ms apart (within the delay).
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        now += timing == Timing::fuzzed ? data[i + 1] % 80 : timing == Timing::spread ? data[i + 1] % 2 : 0;
        decoder_timeout(decoder, now, keys);
        decoder_feed(decoder, data[i], now, keys);
    }
    decoder_timeout(decoder, now + 1000, keys);
    if (decoder_deadline(decoder) != -1) std::abort();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<DecodedKey> keys = decode(data, size, Timing::fuzzed);
    for (const DecodedKey& key : keys) {
        if (key.is_break) {
            if (!key.key.empty()) std::abort();
        } else if (key.key.size() == 1) {
            const auto code = static_cast<unsigned char>(key.key[0]);
            if (code == 0) std::abort();  // code 0 only starts an extended key
            if (code == 3) std::abort();  // Ctrl+C is the break, never a character
        } else if (key.key.size() != 2 || key.key[0] != '\0' || key.key[1] == '\0') {
            std::abort();
        }
    }
    // Up to 32 bytes decode the same whether they come in one piece or
    // spread out within the escape delay.
    const std::size_t head = size < 64 ? size : 64;
    if (decode(data, head, Timing::at_once) != decode(data, head, Timing::spread)) std::abort();
    return 0;
}
