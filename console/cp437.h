#pragma once
// Code page 437 at the boundaries: glyphs for the terminal, typed UTF-8 back
// to codes, and host file names.
#include <cstddef>
#include <string>
#include <string_view>

namespace dodoveze {

// The Unicode glyph of a screen cell's code, as UTF-8.
std::string_view glyph_utf8(unsigned code);
// A plain ASCII character standing in for the glyph of a code.
std::string_view ascii_stand_in(unsigned code);
// The byte that shows a code on a terminal that speaks code page 437: the
// code itself, but for the control codes (0 to 31 and 127), which such a
// terminal acts on rather than shows: their ASCII stand-ins.
std::string_view cp437_byte(unsigned code);
// One complete UTF-8 character as a code 0 to 255, or -1 when it has none.
int cp437_from_utf8(std::string_view bytes);
// The same for a Unicode code point.
int cp437_from_code_point(long code_point);
// The bytes of the UTF-8 character a byte starts: 1 for ASCII, 2 to 4 for a
// lead byte, 0 for a byte that cannot start one.
constexpr std::size_t utf8_sequence_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
}
// A text as UTF-8, codes below 128 as they are (for host file names).
std::string cp437_to_utf8(std::string_view text);

}  // namespace dodoveze
