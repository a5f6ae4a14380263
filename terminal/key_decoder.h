#pragma once
// Turns the bytes a terminal sends into key results: characters as code page
// 437 codes, other keys as code 0 and their PC scan code, Ctrl+C as the break
// request. Time comes in as an argument, so it is testable without a clock.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/text.h"

namespace dodoveze {

struct DecodedKey {
    Text key;  // empty when is_break
    bool is_break = false;
    bool operator==(const DecodedKey&) const = default;
};

struct KeyDecoder {
    // control_string: an OSC, DCS, APC, PM or SOS string a terminal sends in
    // reply, read to its end (BEL or ESC \\) and dropped; mouse: the three
    // bytes of an X10 mouse report.
    enum class State { ground, escape, csi, ss3, linux_function, utf8, control_string, string_escape, mouse };
    State state = State::ground;
    std::int64_t sequence_ms = 0;  // when the sequence being read began
    std::int64_t escape_delay_ms = 50;
    std::string pending;  // bytes of the sequence being read
    bool overlong = false;  // more than any key's sequence: read to its end, then dropped
    int alt_if_alone = 0;  // ESC P and ESC X are Alt+P and Alt+X when nothing follows
    int mouse_bytes_left = 0;
    // In a locale whose character set is not UTF-8, each byte from 128 up is
    // one character of that set: its code here, 0 for none.
    bool utf8 = true;
    std::array<std::uint8_t, 128> high_bytes{};
    // How many status answers (ESC [ 0 n) the terminal has sent: it took
    // everything written before the request.
    int status_answers = 0;
    // While the program awaits answers, until when (ms; -1: none are due):
    // the start of one (ESC, ESC [, ESC [ 0) waits that long for its rest,
    // however slowly the line brings it, rather than a key's escape delay.
    std::int64_t answers_due_until_ms = -1;
    // Answers begun (ESC [ 0) and cut short by the start of the next, whose
    // last byte (n) comes later, while answers are due.
    int answers_begun = 0;
};

void decoder_feed(KeyDecoder& decoder, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out);
// Whether the byte, fed now, would be one key of its own code and leave the
// decoder as it is (most bytes of a paste): it can go to the store directly.
// Inline: it is asked of every byte read.
inline bool decoder_passes_through(const KeyDecoder& decoder, unsigned char byte) {
    // As the ground state takes them: every ASCII byte but ESC, Ctrl+C, NUL
    // and the two rubouts.
    return decoder.state == KeyDecoder::State::ground && byte < 0x80 && byte != 0x1B && byte != 0x03 && byte != 0x00 &&
           byte != 0x7F && byte != 0x08 && (byte != 'n' || decoder.answers_begun == 0);
}
// Called when no byte came: a lone escape becomes the Esc key once its delay
// has passed, and a sequence cut off midway is dropped.
void decoder_timeout(KeyDecoder& decoder, std::int64_t now_ms, std::vector<DecodedKey>& out);
// The program was stopped and has been continued: the time it spent stopped
// does not count against a sequence it was reading, whose rest may still
// come (a status answer's last byte must not become a typed "n").
inline void decoder_resume(KeyDecoder& decoder, std::int64_t now_ms) {
    if (decoder.state != KeyDecoder::State::ground) decoder.sequence_ms = now_ms;
}
// Makes the decoder read the bytes of the locale's character set (the
// current LC_CTYPE), unless it is UTF-8.
void decoder_use_locale(KeyDecoder& decoder);
// Makes it read each byte from 128 up as that code of code page 437, as a
// terminal of the PC-ANSI family sends its keys.
void decoder_use_cp437(KeyDecoder& decoder);
// The moment decoder_timeout has something to do, or -1.
std::int64_t decoder_deadline(const KeyDecoder& decoder);

}  // namespace dodoveze
