// What the terminal's description (its compiled terminfo entry) says it can
// do: whether it places the cursor with the ANSI sequences the writer
// sends, and whether its erase fills with the current background. The entry is read directly, as the few bytes needed do not warrant
// a terminal library.
#include "terminal/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dodoveze {

namespace {

constexpr int legacy_magic = 0432;
constexpr int extended_magic = 01036;  // 32-bit numbers
constexpr int hard_copy_boolean = 7;  // hc
constexpr int back_colour_erase_boolean = 28;  // bce
constexpr int cursor_address_string = 10;  // cup
constexpr int line_drawing_string = 146;  // acsc
constexpr int delete_cells_string = 105;  // dch
constexpr int insert_cells_string = 108;  // ich
constexpr int colors_number = 13;  // colors
constexpr int no_color_video_number = 15;  // ncv
constexpr int underline_attribute_bit = 2;  // of ncv: A_UNDERLINE
constexpr std::size_t max_entry_size = 64 * 1024;

int short_at(const std::string& bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) return -1;
    const auto low = static_cast<unsigned char>(bytes[at]);
    const auto high = static_cast<unsigned char>(bytes[at + 1]);
    const int value = low | (high << 8);
    return value >= 0x8000 ? value - 0x10000 : value;
}

// The compiled entry of a terminal type, from the places the terminal
// libraries look; empty when there is none.
std::string entry_of(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return {};
    std::vector<std::string> places;
    if (const char* own = std::getenv("TERMINFO")) places.emplace_back(own);
    if (const char* home = std::getenv("HOME")) places.push_back(std::string(home) + "/.terminfo");
    if (const char* dirs = std::getenv("TERMINFO_DIRS")) {
        std::string list = dirs;
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t end = std::min(list.find(':', at), list.size());
            if (end > at) places.push_back(list.substr(at, end - at));
            at = end + 1;
        }
    }
    for (const char* fixed : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"})
        places.emplace_back(fixed);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& place : places) {
        for (const std::string& folder : {std::string(1, name[0]), std::string(hex)}) {
            const int fd = ::open((place + "/" + folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            // An entry is a few kilobytes; one larger than the limit is not
            // one.
            std::string bytes(max_entry_size + 1, '\0');
            std::size_t have = 0;
            while (have < bytes.size()) {
                const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                have += static_cast<std::size_t>(got);
            }
            ::close(fd);
            bytes.resize(have);
            if (have <= max_entry_size) return bytes;
        }
    }
    return {};
}

// A boolean capability of a compiled entry; false when it is not there.
bool boolean_of(const std::string& bytes, int index) {
    const int magic = short_at(bytes, 0);
    const int names = short_at(bytes, 2);
    const int booleans = short_at(bytes, 4);
    if ((magic != legacy_magic && magic != extended_magic) || names < 0 || booleans <= index) return false;
    const std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(index);
    return at < bytes.size() && bytes[at] == 1;
}

// Where an entry's numbers begin, and each one's width; none for an entry
// that is not one.
struct NumbersSection {
    std::size_t at = 0;
    std::size_t width = 2;
};
std::optional<NumbersSection> numbers_section(const std::string& bytes) {
    const int magic = short_at(bytes, 0);
    const int names = short_at(bytes, 2);
    const int booleans = short_at(bytes, 4);
    if ((magic != legacy_magic && magic != extended_magic) || names < 0 || booleans < 0) return std::nullopt;
    std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
    if (at % 2 != 0) ++at;
    return NumbersSection{at, magic == extended_magic ? std::size_t{4} : std::size_t{2}};
}

// A number capability of a compiled entry; -1 when it is not there.
int number_of(const std::string& bytes, int index) {
    const std::optional<NumbersSection> numbers = numbers_section(bytes);
    if (!numbers || short_at(bytes, 6) <= index) return -1;
    const std::size_t at = numbers->at + static_cast<std::size_t>(index) * numbers->width;
    if (at + numbers->width > bytes.size()) return -1;
    if (numbers->width == 2) return short_at(bytes, at);
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return value > 0x7fffffff ? -1 : static_cast<int>(value);
}

// Where an entry's string offsets and their table are; none for an entry
// that is not whole.
struct StringsSection {
    std::size_t offsets = 0;  // the offsets, two bytes each
    int count = 0;
    std::size_t table = 0;  // the strings themselves
    int table_size = 0;
};
std::optional<StringsSection> strings_section(const std::string& bytes) {
    const std::optional<NumbersSection> section = numbers_section(bytes);
    const int numbers = short_at(bytes, 6);
    const int strings = short_at(bytes, 8);
    const int table = short_at(bytes, 10);
    if (!section || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
    const std::size_t offsets = section->at + static_cast<std::size_t>(numbers) * section->width;
    const std::size_t strings_at = offsets + static_cast<std::size_t>(strings) * 2;
    if (strings_at + static_cast<std::size_t>(table) > bytes.size()) return std::nullopt;
    return StringsSection{offsets, strings, strings_at, table};
}

// A string capability of a compiled entry; none when it is not there
// (absent or cancelled).
std::optional<std::string_view> string_of(const std::string& bytes, const StringsSection& section, int index) {
    if (section.count <= index) return std::nullopt;
    const int offset = short_at(bytes, section.offsets + static_cast<std::size_t>(index) * 2);
    if (offset < 0 || offset >= section.table_size) return std::nullopt;
    const std::string_view rest(bytes.data() + section.table + offset,
                                static_cast<std::size_t>(section.table_size - offset));
    return rest.substr(0, rest.find('\0'));
}

// Whether an entry's terminal places the cursor with ANSI sequences.
TerminalAbility ability_of(const std::string& bytes) {
    const std::optional<StringsSection> section = strings_section(bytes);
    if (!section) return TerminalAbility::unknown;
    if (boolean_of(bytes, hard_copy_boolean)) return TerminalAbility::cannot_address;
    const std::optional<std::string_view> cup = string_of(bytes, *section, cursor_address_string);
    return cup && cup->substr(0, 2) == "\x1b[" ? TerminalAbility::ansi : TerminalAbility::cannot_address;
}

// Whether the entry's line drawing sends CP437's horizontal line (0xC4) for
// the line-drawing set's q, as the PC-ANSI family's descriptions do.
bool line_drawing_in_cp437(const std::string& bytes) {
    const std::optional<StringsSection> section = strings_section(bytes);
    const std::optional<std::string_view> pairs =
        section ? string_of(bytes, *section, line_drawing_string) : std::nullopt;
    if (!pairs) return false;
    for (std::size_t at = 0; at + 1 < pairs->size(); at += 2)
        if ((*pairs)[at] == 'q') return (*pairs)[at + 1] == '\xC4';
    return false;
}

// Whether the entry inserts and deletes n cells by ESC [ n @ and ESC [ n P.
bool shifts_cells(const std::string& bytes) {
    const std::optional<StringsSection> section = strings_section(bytes);
    if (!section) return false;
    return string_of(bytes, *section, insert_cells_string) == "\x1b[%p1%d@" &&
           string_of(bytes, *section, delete_cells_string) == "\x1b[%p1%dP";
}

}  // namespace

TerminalDescription terminal_description(const std::string& term) {
    const std::string bytes = entry_of(term);
    const int no_color_video = number_of(bytes, no_color_video_number);
    return {ability_of(bytes),
            boolean_of(bytes, back_colour_erase_boolean),
            number_of(bytes, colors_number),
            no_color_video < 0 || (no_color_video & underline_attribute_bit) == 0,
            line_drawing_in_cp437(bytes),
            shifts_cells(bytes)};
}

}  // namespace dodoveze
