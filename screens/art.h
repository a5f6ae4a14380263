#pragma once
// The art the screens share, as code page 437 texts.
#include <array>

#include "console/console.h"
#include "console/text.h"

namespace dodoveze {

struct Art {
    std::array<Text, 3> banner;  // the maker's name, rows 2 to 4, 66 columns each
    std::array<Text, 3> presents;  // PRESENTS, rows 5 to 7, 66 columns each
    std::array<Text, 6> logo_box;  // the network's logo in its double-line box, 47 columns each
};

const Art& art();
// A UTF-8 literal as code page 437 (the art is kept readable in the source).
Text text_from_utf8(std::string_view utf8);

// The logo in its box, its rows in red, the light colour and blue.
void draw_logo_box(Console& console, int top_row, int left_column, int light_colour);
// The title's art, which the completion screen shows too: the banner,
// PRESENTS, the logo box and the publisher's line.
void draw_title_art(Console& console);

}  // namespace dodoveze
