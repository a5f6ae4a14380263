#pragma once
// The 25x80 text screen as the program sees it: cells, current attribute and
// cursor. No I/O: the terminal writer shows this model.
#include <array>
#include <cstdint>

namespace dodoveze {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;

// Attribute byte: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
constexpr std::uint8_t make_attribute(int foreground, int background, bool blink = false) {
    return static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) | (blink ? 0x80 : 0));
}
constexpr int foreground_of(std::uint8_t attribute) { return attribute & 15; }
constexpr int background_of(std::uint8_t attribute) { return (attribute >> 4) & 7; }
constexpr bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

struct Cell {
    std::uint8_t code = 32;
    std::uint8_t attribute = make_attribute(7, 0);
    bool operator==(const Cell&) const = default;
};

struct Screen {
    std::array<Cell, screen_rows * screen_columns> cells{};
    std::uint8_t attribute = make_attribute(7, 0);
    int row = 1;
    int column = 1;
    bool pending_scroll = false;
    bool cursor_visible = false;

    Cell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * screen_columns + (c - 1))]; }
    const Cell& at(int r, int c) const { return cells[static_cast<std::size_t>((r - 1) * screen_columns + (c - 1))]; }
};

}  // namespace dodoveze
