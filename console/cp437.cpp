#include "console/cp437.h"

#include <array>
#include <string_view>

namespace dodoveze {

namespace {

// Code page 437 as Unicode: 0 shows as a blank, 1 to 31 and 127 as the
// pictographs of the text screen, 255 as a no-break space.
// clang-format off
constexpr std::array<std::string_view, 256> glyphs = {
    " ", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",
    " ", "!", "\x22", "#", "$", "%", "&", "'",
    "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ":", ";", "<", "=", ">", "\x3f",
    "@", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "[", "\x5c", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "{", "|", "}", "~", "\xe2\x8c\x82",
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",
};
// clang-format on

// Plain ASCII for each code, for terminals whose character set has no room
// for the glyphs: single lines as + - |, double lines as # = |, shades and
// blocks as #, letters without their accents, the rest a look-alike.
// clang-format off
constexpr char ascii_stand_ins[] =
    " oo****.#o#*****><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>\?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao\?--\?\?!<>###|+#####|####+"
    "++++-+#######=###########++#####"
    "aBGpSsutFOOd8fen=+><||/~o..vn2# ";
// clang-format on
static_assert(sizeof ascii_stand_ins == 257);

// Decodes one UTF-8 sequence; returns the code point or -1.
constexpr long decode_utf8(std::string_view bytes) {
    if (bytes.empty()) return -1;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return lead;
    const std::size_t length = utf8_sequence_length(lead);
    if (length == 0 || bytes.size() != length) return -1;
    long code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return code;
}

// The code point each code shows as, worked out when the program is built:
// the title's art is turned from UTF-8 into codes on every start.
constexpr std::array<long, 256> code_points = [] {
    std::array<long, 256> points{};
    for (std::size_t code = 0; code < 256; ++code)
        points[code] = decode_utf8(glyphs[code]);
    return points;
}();

}  // namespace

std::string_view glyph_utf8(unsigned code) { return glyphs[code & 0xFF]; }

std::string_view ascii_stand_in(unsigned code) { return std::string_view(&ascii_stand_ins[code & 0xFF], 1); }

std::string_view cp437_byte(unsigned code) {
    static constexpr std::array<char, 256> bytes = [] {
        std::array<char, 256> all{};
        for (std::size_t c = 0; c < all.size(); ++c)
            all[c] = c < 0x20 || c == 0x7F ? ascii_stand_ins[c] : static_cast<char>(c);
        return all;
    }();
    return std::string_view(&bytes[code & 0xFF], 1);
}

int cp437_from_utf8(std::string_view bytes) { return cp437_from_code_point(decode_utf8(bytes)); }

int cp437_from_code_point(long code_point) {
    if (code_point < 0) return -1;
    if (code_point < 0x80) return static_cast<int>(code_point);
    // Only the upper half and the house sign are taken from typed text: a typed
    // pictograph of a control code must not act as that control code.
    for (unsigned code = 127; code < 256; ++code) {
        if (code_points[code] == code_point) return static_cast<int>(code);
    }
    return -1;
}

std::string cp437_to_utf8(std::string_view text) {
    std::string result;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            result += c;
        } else {
            result += glyph_utf8(code);
        }
    }
    return result;
}

}  // namespace dodoveze
