// Any bytes at any timing: every key result has a valid shape.
#include <cstdlib>

#include "terminal/key_decoder.h"

using namespace dodoveze;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    std::int64_t now = 0;
    // Each byte comes with a gap: the low bits of the following byte, in ms.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        now += data[i + 1] % 80;
        decoder_timeout(decoder, now, keys);
        decoder_feed(decoder, data[i], now, keys);
    }
    decoder_timeout(decoder, now + 1000, keys);
    if (decoder_deadline(decoder) != -1) std::abort();
    for (const DecodedKey& key : keys) {
        if (key.is_break) {
            if (!key.key.empty()) std::abort();
        } else if (key.key.size() == 1) {
            if (key.key[0] == '\0') std::abort();  // code 0 only starts an extended key
        } else if (key.key.size() != 2 || key.key[0] != '\0' || key.key[1] == '\0') {
            std::abort();
        }
    }
    return 0;
}
