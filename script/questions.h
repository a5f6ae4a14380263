#pragma once
// The ten form pages as data: one row per colour change, question text or
// entry, run in order by one loop.
#include <optional>
#include <span>

#include "appfile/answers.h"

namespace dodoveze {

enum class Step {
    colors,  // set_colors foreground, background
    text,  // a question text at its row, column 3
    prompted,  // line entry after its prompt
    question_mark,  // line entry after "? "
    bare,  // line entry with nothing before it
    number,  // number entry, stored as the 16-bit node count
    date_digits,  // digit entry, date shape
    phone_digits,  // digit entry, phone shape
    key_answer,  // a Y/N key where the cursor stands
};

// A row names only what its step uses.
struct QuestionRow {
    int page = 0;
    Step step = Step::text;
    int row = 0;  // where it is written (key answers: where the cursor stands)
    int column = 0;
    int foreground = 0;  // the colours of a colors row
    int background = 0;
    const char* text = nullptr;  // the question text or the prompt
    std::optional<Answer> answer{};  // the answer it fills; none for texts and colours
};

// The rows of one page, top to bottom.
std::span<const QuestionRow> page_rows(int page);

}  // namespace dodoveze
