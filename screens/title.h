#pragma once
#include "console/console.h"

namespace dodoveze {

void draw_title_screen(Console& console);
void run_marquee_border(Console& console);

// One frame (1 to 5) of the border, as the animation draws it.
Text marquee_text();
void draw_marquee_frame(Console& console, const Text& marquee, int frame);

}  // namespace dodoveze
