#pragma once
// Texts are sequences of code page 437 codes held as bytes; UTF-8 appears only
// at the terminal and in host file names.
#include <cstdint>
#include <string>
#include <utility>

#include "console/outcome.h"

namespace dodoveze {

using Text = std::string;

// A failing console, value or file operation raises its error number; the
// program flow turns it into the fatal report. Where the operation knows what
// stands in the way (another user's file, a lock), cause says so in a line
// for stderr, once the terminal is given back; the screen shows the number only.
struct RunError : RunException {
    explicit RunError(int error_number, std::string what_is_in_the_way = {})
        : number(error_number), cause(std::move(what_is_in_the_way)) {}
    std::string what() const override { return "error " + std::to_string(number); }
    int number;
    std::string cause;
};

enum class Order { less, equal, greater };

Order compare_text(const Text& a, const Text& b);
Text to_upper(const Text& text);
// Characters from start (1 = first) for at most length characters; error 5 for
// a start below 1 or a negative length.
Text substring(const Text& text, long start, long length);

inline unsigned code_at(const Text& text, std::size_t index) { return static_cast<unsigned char>(text[index]); }

}  // namespace dodoveze
