/*
 * Shows the closing message under the title's art and holds it until a key is taken; clearing the
 * screen afterwards is left to the caller.
 */
#include "screens/completion.h"

#include "screens/art.h"

namespace dodoveze {

void show_completion_screen(Console& console) {
    clear_screen(console);
    draw_title_art(console);
    move_cursor(console, 16, 3);
    set_colors(console, 15, 2);
    print_text(console, "Your APPLICATION has been saved as YOUR (LASTNAME).APP in this Directory");
    end_line(console);
    print_text(console, " PRESS anykey to Clear Screen");
    end_line(console);
    move_cursor(console, 20, 3);
    set_colors(console, 14, 0);
    print_text(console, "Application Completed!!!");
    end_line(console);
    // Polling comes first, so a key already waiting ends the loop without a sleep.
    while (poll_key(console).empty())
        wait_for_key(console, false);
}

}  // namespace dodoveze
