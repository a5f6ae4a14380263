/*
 * Holds the title drawings as code page 437 texts and prints them through the console's cursor and
 * colour calls. art() converts them from UTF-8 on its first call and hands the same copy to later
 * callers. draw_title_art prints the banner from row 2, leaves the box to draw_logo_box, then adds
 * the contact line; neither clears the screen first.
 */
#include "screens/art.h"

#include <algorithm>

#include "console/cp437.h"
#include "screens/publisher.h"

namespace dodoveze {

Text text_from_utf8(std::string_view utf8) {
    Text text;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // At least one byte is taken even for a length of 0, or the loop would never end.
        const std::size_t length = std::max<std::size_t>(1, utf8_sequence_length(lead));
        const int code = cp437_from_utf8(utf8.substr(i, length));
        // A sequence with no code becomes a single '?', so it still fills one cell and the columns
        // after it stay aligned.
        text += static_cast<char>(code < 0 ? '?' : code);
        i += length;
    }
    return text;
}

const Art& art() {
    static const Art shared = [] {
        Art a;
        a.banner = {
            text_from_utf8("           ┌──┐  ┬  ┬  ┌──┐  ┌──┐  ┬  ┬  ┌──┐  ┌┐ ┬  ─┬─  ┬  ┌──┐ "),
            text_from_utf8("           │  │  │  │  │  │  ├─┬┘  └┐┌┘  ├──┤  │└┐│   │   │  └──┐ "),
            text_from_utf8("           └──┼  └──┘  └──┘  ┴ └─   └┘   ┴  ┴  ┴ └┘   ┴   ┴  └──┘ "),
        };
        a.presents = {
            text_from_utf8("                          ┌─┐┌─┐┌─┐┌─┐┌─┐┌┐┌┌┬┐┌─┐                "),
            text_from_utf8("                          ├─┘├┬┘├┤ └─┐├┤ │││ │ └─┐                "),
            text_from_utf8("                          ┴  ┴└─└─┘└─┘└─┘┘└┘ ┴ └─┘                "),
        };
        a.logo_box = {
            text_from_utf8("╔═════════════════════════════════════════════╗"),
            text_from_utf8("║     ┌─┐ ┌─┐ ┌─┐ ┬  ┬ ┌─┐                    ║"),
            text_from_utf8("║     ┌─┘ ├─┤ ├┬┘ └┐┌┘ │ │ Mail               ║"),
            text_from_utf8("║     └─┘ ┴ ┴ ┴└─  └┘  └─┘                    ║"),
            text_from_utf8("║        Bulletin Board Network               ║"),
            text_from_utf8("╚═════════════════════════════════════════════╝"),
        };
        return a;
    }();
    return shared;
}

// end_line scrolls from row 24 on, so the box stays in place only for a top_row up to 18, which
// puts its last row on 23.
void draw_logo_box(Console& console, int top_row, int left_column, int light_colour) {
    const int colours[6] = {4, light_colour, 1, 4, light_colour, 1};
    for (int i = 0; i < 6; ++i) {
        move_cursor(console, top_row + i, left_column);
        set_colors(console, colours[i], 0);
        print_text(console, art().logo_box[static_cast<std::size_t>(i)]);
        end_line(console);
    }
}

void draw_title_art(Console& console) {
    set_colors(console, 14, 0);
    move_cursor(console, 2, 1);
    for (const Text& row : art().banner) {
        print_text(console, row);
        end_line(console);
    }
    set_colors(console, 12, 0);
    for (const Text& row : art().presents) {
        print_text(console, row);
        end_line(console);
    }
    draw_logo_box(console, 9, 14, 15);
    move_cursor(console, 15, 3);
    // The box leaves colour 1 set, and this line is printed in it.
    print_text(console, Text(publisher_contact_line));
    end_line(console);
}

}  // namespace dodoveze
