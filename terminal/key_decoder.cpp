#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

#include "console/cp437.h"
#include "console/keyboard_model.h"

namespace dodoveze {

namespace {

// Scan codes of the PC keyboard.
// clang-format off
enum Scan {
    home = 71, up = 72, page_up = 73, left = 75, right = 77, end = 79, down = 80, page_down = 81,
    insert = 82, del = 83, shift_tab = 15,
    // F1 to F10 run on from these, F11 and F12 from the second ones.
    f1 = 59, shift_f1 = 84, alt_f1 = 104, ctrl_f1 = 94,
    f11 = 133, shift_f11 = 135, alt_f11 = 139, ctrl_f11 = 137, f12 = 134,
};
// clang-format on

enum Modifier { none, shift, alt, ctrl };

Modifier modifier_from(int xterm_number) {
    // xterm sends 1 + (shift 1 | alt 2 | ctrl 4).
    const int bits = xterm_number > 1 ? xterm_number - 1 : 0;
    if (bits & 2) return alt;
    if (bits & 4) return ctrl;
    if (bits & 1) return shift;
    return none;
}

// Function key n (1 to 12) with a modifier.
int function_scan(int n, Modifier modifier) {
    if (n <= 10) {
        const int base[] = {f1, shift_f1, alt_f1, ctrl_f1};  // by Modifier
        return base[modifier] + n - 1;
    }
    const int base[] = {f11, shift_f11, alt_f11, ctrl_f11};
    return base[modifier] + n - 11;
}

// An editing or cursor key with a modifier; Shift gives the plain code.
int navigation_scan(int plain, Modifier modifier) {
    struct Row {
        int plain, ctrl, alt;
    };
    static constexpr Row rows[] = {
        {home, 119, 151}, {up, 141, 152},   {page_up, 132, 153},   {left, 115, 155},   {right, 116, 157},
        {end, 117, 159},  {down, 145, 160}, {page_down, 118, 161}, {insert, 146, 162}, {del, 147, 163},
    };
    for (const Row& row : rows) {
        if (row.plain != plain) continue;
        if (modifier == ctrl) return row.ctrl;
        if (modifier == alt) return row.alt;
        return row.plain;
    }
    return 0;
}

int letter_scan(char final) {
    switch (final) {
        case 'A': return up;
        case 'B': return down;
        case 'C': return right;
        case 'D': return left;
        case 'H': return home;
        case 'F': return end;
        default: return 0;
    }
}

int alt_scan(unsigned char c) {
    static constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr int first[] = {16, 30, 44};
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i] != '\0'; ++i) {
            if (rows[r][i] == c) return first[r] + i;
        }
    }
    if (c >= '1' && c <= '9') return 120 + (c - '1');
    if (c == '0') return 129;
    return 0;
}

// The numbers of a sequence, 1 where one is left out; a number too large for
// any key stays at the largest kept.
std::vector<int> parameters(const std::string& body) {
    constexpr int largest = 9999;  // longer than any key's number, far from overflowing
    std::vector<int> result;
    int current = -1;
    for (char c : body) {
        if (c == ';') {
            result.push_back(current < 0 ? 1 : current);
            current = -1;
        } else if (c >= '0' && c <= '9') {
            current = std::min(largest, (current < 0 ? 0 : current) * 10 + (c - '0'));
        }
    }
    result.push_back(current < 0 ? 1 : current);
    return result;
}

int csi_scan(const std::string& body, char final) {
    // A private marker first (< = > ?) is a terminal's report (mouse, device
    // attributes), never a key.
    if (!body.empty() && body[0] >= '<' && body[0] <= '?') return 0;
    const std::vector<int> p = parameters(body);
    const Modifier modifier = modifier_from(p.size() > 1 ? p[1] : 1);
    // clang-format off
    if (final == '~') {
        switch (p[0]) {
            case 1: case 7: return navigation_scan(home, modifier);
            case 2: return navigation_scan(insert, modifier);
            case 3: return navigation_scan(del, modifier);
            case 4: case 8: return navigation_scan(end, modifier);
            case 5: return navigation_scan(page_up, modifier);
            case 6: return navigation_scan(page_down, modifier);
            case 11: case 12: case 13: case 14: case 15: return function_scan(p[0] - 10, modifier);
            case 17: case 18: case 19: case 20: case 21: return function_scan(p[0] - 11, modifier);
            case 23: case 24: return function_scan(p[0] - 12, modifier);
            default: return 0;
        }
    }
    // clang-format on
    // F1 to F4 carry no number or 1; with another row it is a cursor
    // position report.
    if (final >= 'P' && final <= 'S') return p[0] == 1 ? function_scan(final - 'P' + 1, modifier) : 0;
    if (final == 'Z') return shift_tab;
    const int plain = letter_scan(final);
    return plain != 0 ? navigation_scan(plain, modifier) : 0;
}

void emit_scan(int scan, std::vector<DecodedKey>& out) {
    if (scan != 0) out.push_back({extended_key(scan)});
}

void ground(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    if (byte == 'n' && d.answers_begun > 0) {
        // The end of an answer whose start the next one's cut short.
        --d.answers_begun;
        ++d.status_answers;
    } else if (byte == 0x1B) {
        d.state = KeyDecoder::State::escape;
        d.sequence_ms = now_ms;
    } else if (byte == 0x03) {
        out.push_back({{}, true});
    } else if (byte == 0x00) {
        emit_scan(3, out);  // Ctrl+@ has no character code on the PC keyboard
    } else if (byte == 0x7F || byte == 0x08) {
        out.push_back({"\b"});
    } else if (byte < 0x80) {
        out.push_back({Text(1, static_cast<char>(byte))});
    } else if (!d.utf8) {
        if (const std::uint8_t code = d.high_bytes[byte - 0x80]) out.push_back({Text(1, static_cast<char>(code))});
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        d.state = KeyDecoder::State::utf8;
        d.sequence_ms = now_ms;
        d.pending.assign(1, static_cast<char>(byte));
    }
    // Any other byte cannot start a character and is dropped.
}

// Whether a byte may follow what is pending of a character: only the
// shortest form of each code point, no surrogates, nothing above U+10FFFF.
bool continues_utf8(const std::string& pending, unsigned char byte) {
    if ((byte & 0xC0) != 0x80) return false;
    if (pending.size() != 1) return true;
    switch (static_cast<unsigned char>(pending[0])) {
        case 0xE0: return byte >= 0xA0;  // shorter forms exist below
        case 0xED: return byte <= 0x9F;  // the surrogates
        case 0xF0: return byte >= 0x90;
        case 0xF4: return byte <= 0x8F;  // above U+10FFFF
        default: return true;
    }
}

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// No key's sequence is longer than this; a longer one is read to its end
// (so its tail is never typed) and then dropped.
constexpr std::size_t longest_sequence = 32;

void add_parameter_byte(KeyDecoder& d, unsigned char byte) {
    if (d.pending.size() < longest_sequence) {
        d.pending += static_cast<char>(byte);
    } else {
        d.overlong = true;
    }
}

}  // namespace

namespace {

using State = KeyDecoder::State;

// After ESC: a sequence begins, or Esc and a key of its own, or Alt+key.
void in_escape(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    d.state = State::ground;
    if (byte == '[' || byte == 'O') {
        d.state = byte == '[' ? State::csi : State::ss3;
        d.pending.clear();
        d.overlong = false;
    } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '_' || byte == '^') {
        // OSC, DCS, SOS, APC, PM: a string to its terminator.
        d.state = State::control_string;
        d.alt_if_alone = byte == 'P' || byte == 'X' ? alt_scan(byte) : 0;
    } else if (is_control(byte)) {
        // Esc, then a key of its own (Enter, Ctrl+C, another Esc).
        out.push_back({"\x1b"});
        ground(d, byte, now_ms, out);
    } else {
        emit_scan(alt_scan(byte), out);  // Alt+key; other Alt combinations are dropped
    }
}

// In ESC [ ...: parameter bytes up to a final byte.
void in_csi(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    // The start of an awaited answer (ESC [ 0) goes on only with its n: a
    // key typed before that arrives is a key, and the n comes later.
    if (d.pending == "0" && byte != 'n' && d.answers_due_until_ms >= now_ms) {
        ++d.answers_begun;
        d.state = State::ground;
        ground(d, byte, now_ms, out);
        return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        d.state = State::ground;
        if (byte == '[' && d.pending.empty()) {
            d.state = State::linux_function;  // the Linux console's F1 to F5: ESC [ [ A to E
            return;
        }
        if (byte == 'M' && d.pending.empty()) {
            d.state = State::mouse;  // an X10 mouse report: button, column, row follow
            d.mouse_bytes_left = 3;
            return;
        }
        if (byte == 'n' && d.pending == "0") {
            ++d.status_answers;
            return;
        }
        if (!d.overlong) emit_scan(csi_scan(d.pending, static_cast<char>(byte)), out);
    } else if (byte >= 0x20 && byte <= 0x3F) {
        add_parameter_byte(d, byte);
    } else {
        // A control byte ends the sequence unfinished; it is a key
        // itself, or (ESC) the start of a new sequence.
        d.state = State::ground;
        ground(d, byte, now_ms, out);
    }
}

// In ESC O ...: an optional modifier, then the key.
void in_ss3(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    if (byte >= 0x20 && byte <= 0x3F) {
        add_parameter_byte(d, byte);
        return;
    }
    d.state = State::ground;
    if (byte >= 0x40 && byte <= 0x7E) {
        // A lone number after ESC O is the modifier (ESC O 2 P is Shift+F1).
        const bool modifier_only = !d.pending.empty() && d.pending.find(';') == std::string::npos;
        if (!d.overlong)
            emit_scan(csi_scan(modifier_only ? "1;" + d.pending : d.pending, static_cast<char>(byte)), out);
    } else {
        ground(d, byte, now_ms, out);
    }
}

// After ESC [ [: the Linux console's F1 to F5.
void in_linux_function(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    d.state = State::ground;
    if (byte >= 'A' && byte <= 'E') {
        emit_scan(function_scan(byte - 'A' + 1, none), out);
    } else if (is_control(byte)) {
        ground(d, byte, now_ms, out);
    }
}

// Inside a terminal's string (OSC, DCS, SOS, APC, PM): nothing is a key.
void in_control_string(KeyDecoder& d, unsigned char byte, std::int64_t, std::vector<DecodedKey>&) {
    d.alt_if_alone = 0;
    if (byte == 0x07) {
        d.state = State::ground;  // BEL ends an OSC string
    } else if (byte == 0x1B) {
        d.state = State::string_escape;
    } else if (byte == 0x18 || byte == 0x1A) {
        d.state = State::ground;  // CAN and SUB cancel it
    }
}

// ESC inside such a string.
void in_string_escape(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    // ESC \ ends the string; an ESC followed by anything else starts
    // a sequence of its own.
    d.state = State::ground;
    if (byte != '\\') {
        d.state = State::escape;
        decoder_feed(d, byte, now_ms, out);
    }
}

// The bytes of an X10 mouse report.
void in_mouse(KeyDecoder& d, unsigned char byte, std::int64_t, std::vector<DecodedKey>&) {
    // Each coordinate is one byte, or one UTF-8 character in the
    // terminal's extended mode.
    if ((byte & 0xC0) != 0x80 && --d.mouse_bytes_left == 0) d.state = State::ground;
}

// Inside a UTF-8 character.
void in_utf8(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    if (!continues_utf8(d.pending, byte)) {
        d.state = State::ground;  // broken character: drop it, read the byte afresh
        ground(d, byte, now_ms, out);
        return;
    }
    d.pending += static_cast<char>(byte);
    if (d.pending.size() == utf8_sequence_length(static_cast<unsigned char>(d.pending[0]))) {
        d.state = State::ground;
        const int code = cp437_from_utf8(d.pending);
        if (code > 0) out.push_back({Text(1, static_cast<char>(code))});
    }
}

}  // namespace

void decoder_feed(KeyDecoder& d, unsigned char byte, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    decoder_timeout(d, now_ms, out);
    switch (d.state) {
        case State::ground: ground(d, byte, now_ms, out); return;
        case State::escape: in_escape(d, byte, now_ms, out); return;
        case State::csi: in_csi(d, byte, now_ms, out); return;
        case State::ss3: in_ss3(d, byte, now_ms, out); return;
        case State::linux_function: in_linux_function(d, byte, now_ms, out); return;
        case State::control_string: in_control_string(d, byte, now_ms, out); return;
        case State::string_escape: in_string_escape(d, byte, now_ms, out); return;
        case State::mouse: in_mouse(d, byte, now_ms, out); return;
        case State::utf8: in_utf8(d, byte, now_ms, out); return;
    }
}

void decoder_timeout(KeyDecoder& d, std::int64_t now_ms, std::vector<DecodedKey>& out) {
    if (now_ms >= d.answers_due_until_ms) d.answers_begun = 0;  // no answer's end comes now
    const std::int64_t deadline = decoder_deadline(d);
    if (deadline < 0 || now_ms < deadline) return;
    if (d.state == KeyDecoder::State::escape) out.push_back({"\x1b"});
    if (d.state == KeyDecoder::State::control_string) emit_scan(d.alt_if_alone, out);
    d.state = KeyDecoder::State::ground;
    d.alt_if_alone = 0;
    d.pending.clear();
}

void decoder_use_locale(KeyDecoder& decoder) {
    const char* codeset = nl_langinfo(CODESET);
    decoder.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    if (decoder.utf8) return;
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        const char c = static_cast<char>(byte);
        std::mbstate_t state{};
        wchar_t wide = 0;
        // The character of the locale's set (a Unicode code point in the C
        // library), then its code of the code page.
        const int code = std::mbrtowc(&wide, &c, 1, &state) == 1 ? cp437_from_code_point(static_cast<long>(wide)) : -1;
        decoder.high_bytes[byte - 0x80] = static_cast<std::uint8_t>(code >= 0x80 ? code : 0);
    }
}

void decoder_use_cp437(KeyDecoder& decoder) {
    decoder.utf8 = false;
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        decoder.high_bytes[byte - 0x80] = static_cast<std::uint8_t>(byte);
}

std::int64_t decoder_deadline(const KeyDecoder& d) {
    if (d.state == KeyDecoder::State::ground) return -1;
    const std::int64_t key_deadline = d.sequence_ms + d.escape_delay_ms;
    const bool answer_so_far = d.state == KeyDecoder::State::escape ||
                               (d.state == KeyDecoder::State::csi && (d.pending.empty() || d.pending == "0"));
    return answer_so_far ? std::max(key_deadline, d.answers_due_until_ms) : key_deadline;
}

}  // namespace dodoveze
