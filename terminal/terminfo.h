#pragma once
// What a terminal type's description says of it.
#include <string>

namespace dodoveze {

enum class TerminalAbility {
    ansi,  // it places the cursor with ANSI sequences
    cannot_address,  // no cursor placing, another kind of sequences, or paper
    unknown,  // no description of it is installed
};

TerminalAbility terminal_ability(const std::string& term);
// Whether erasing fills with the current background colour (bce), so that a
// run of blanks can be erased instead of sent; false when not known.
bool terminal_erases_in_background(const std::string& term);

}  // namespace dodoveze
