// The title screen, the art it shares with the other screens, and the border
// of dollar signs that travels round the screen edge until a key is pressed.
#include "screens/title.h"

#include "screens/art.h"
#include "screens/publisher.h"

namespace dodoveze {

// "$" and four blanks, 17 times: every frame shows 80 characters of it.
Text marquee_text() {
    Text text;
    for (int i = 0; i < 17; ++i)
        text += "$    ";
    return text;
}

void draw_marquee_frame(Console& console, const Text& marquee, int frame) {
    move_cursor(console, 1, 1);
    print_text(console, substring(marquee, frame, 80));
    move_cursor(console, 22, 1);
    print_text(console, substring(marquee, 6 - frame, 80));
    for (int row = 2; row <= 21; ++row) {
        const Text cell = (row + frame) % 5 == 1 ? "$" : " ";
        move_cursor(console, row, 80);
        print_text(console, cell);
        move_cursor(console, 23 - row, 1);
        print_text(console, cell);
    }
}

void draw_title_screen(Console& console) {
    draw_title_art(console);
    move_cursor(console, 16, 2);
    set_colors(console, 15, 3);
    print_text(console, "Node APPLICATION");
    end_line(console);
    print_text(console, " PRESS anykey to start");
    end_line(console);
}

void run_marquee_border(Console& console) {
    const Text marquee = marquee_text();
    // The keyboard is looked at only between cycles of five frames, so the
    // border left on screen is always the fifth frame.
    while (poll_key(console).empty()) {
        for (int frame = 1; frame <= 5; ++frame) {
            draw_marquee_frame(console, marquee, frame);
            // One frame per clock tick, so the signs visibly travel and the
            // loop sleeps between frames instead of spinning.
            wait_until(console, next_tick_boundary(console.now()), true);
        }
    }
}

}  // namespace dodoveze
