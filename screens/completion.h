/*
 * Declares the form's last screen, which returns once a key is pressed.
 */
#pragma once
#include "console/console.h"

namespace dodoveze {

void show_completion_screen(Console& console);

}  // namespace dodoveze
