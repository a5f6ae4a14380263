#pragma once
#include "console/console.h"

namespace dodoveze {

void draw_logo_box(Console& console, int top_row, int left_column, int light_colour);
void draw_title_art(Console& console);
void draw_title_screen(Console& console);
void run_marquee_border(Console& console);

}  // namespace dodoveze
