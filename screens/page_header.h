/*
 * Declares the page header and the form frame it draws below the title.
 */
#pragma once
#include "console/console.h"

namespace dodoveze {

void draw_page_header(Console& console, int page);
void draw_form_frame(Console& console);

}  // namespace dodoveze
