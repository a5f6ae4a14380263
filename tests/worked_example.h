#pragma once
// The worked example: the answers typed page by page, as a user would (an
// answer holding a comma in double quotes), and the file they give.
#include <string>
#include <vector>

#include "tests/harness.h"

namespace dodoveze::testing {

// Each page's keys; digit entries are bare digits, key answers one key.
const std::vector<std::vector<std::string>>& worked_example_pages();
// Types pages 1 to `pages` (all ten by default), after the title and Y.
void type_worked_example(Headless& run, int pages = 10);
// The 955 bytes of the application file it gives.
std::string worked_example_file();

}  // namespace dodoveze::testing
