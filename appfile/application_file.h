#pragma once
// The 39 lines of the application file and how the file gets its name.
#include <functional>

#include "appfile/text_files.h"
#include "appfile/answers.h"

namespace dodoveze {

// Names the file after the last name through ZARVO.TMP and creates it as
// file 2. `on_step` is told each step's number (1 to 8) before it runs, so a
// failure can name its step; `pause` waits a moment between tries at the
// directory's lock (see DirectoryLock).
Text create_application_file(FileTable& files, const Answers& answers, const std::function<void(int)>& on_step,
                             const std::function<void()>& pause);
void write_opening_lines(FileTable& files, const Answers& answers);
void append_answer_line(FileTable& files, const Answers& answers, Answer answer);
void write_trailer_lines(FileTable& files);

// Whether an answer has a line of its own after the opening lines.
bool has_answer_line(Answer answer);

}  // namespace dodoveze
