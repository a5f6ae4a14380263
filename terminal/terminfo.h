#pragma once
// What a terminal type's description says of it.
#include <string>

namespace dodoveze {

enum class TerminalAbility {
    ansi,  // it places the cursor with ANSI sequences
    cannot_address,  // no cursor placing, another kind of sequences, or paper
    unknown,  // no description of it is installed
};

struct TerminalDescription {
    TerminalAbility ability = TerminalAbility::unknown;
    // Whether erasing fills with the current background colour (bce), so
    // that a run of blanks can be erased instead of sent; false when not
    // known.
    bool erases_in_background = false;
    // How many colours it has (colors), -1 when not known.
    int colors = -1;
    // Whether it can show an underline together with colours (ncv lacks
    // the underline bit: the Linux console shows its underline as a colour).
    bool underlines_in_colour = true;
    // Whether its line drawing (acsc) is code page 437's own bytes: a
    // terminal of the PC-ANSI family, which shows every byte as its CP437
    // glyph.
    bool line_drawing_in_cp437 = false;
    // Whether it inserts and deletes cells in a row by ANSI sequences
    // (ich and dch are ESC [ n @ and ESC [ n P).
    bool shifts_cells = false;
};

// The description of a terminal type, its entry read once.
TerminalDescription terminal_description(const std::string& term);

}  // namespace dodoveze
