// The block at the top of every form page and the empty frame below it.
#include "screens/page_header.h"

#include "screens/publisher.h"
#include "screens/art.h"

namespace dodoveze {

namespace {

// The long shape prints three text lines first, so its logo box starts on row 4 instead of row 1.
enum class Shape { long_header, short_header };

// One entry per page, read at index page - 1, so the order of the table is the order of the pages.
struct PageHeader {
    Shape shape;
    int light_colour;  // the logo box's middle rows
    std::string_view title;  // the line under the logo box, blanks and all
    bool phone_after_title;  // page 7's title goes on with the publisher's number and a blank
    bool has_frame;
};

// The titles differ by a blank here and there.
// clang-format off
constexpr PageHeader page_headers[10] = {
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = false},  // page 1
    {.shape = Shape::short_header, .light_colour = 15, .title = "NODE APPLICATION   from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = true},
    {.shape = Shape::short_header, .light_colour = 7,  .title = "NODE APPLICATION   from QUORVANTIS-PRESENTS",  .phone_after_title = false, .has_frame = true},
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = true},
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = true},
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = true},
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = true,  .has_frame = true},   // page 7
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = true},
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = true},
    {.shape = Shape::long_header,  .light_colour = 15, .title = "NODE APPLICATION  from QUORVANTIS-PRESENTS ", .phone_after_title = false, .has_frame = true},   // page 10
};
// clang-format on

Text title_of(const PageHeader& header) {
    Text line(header.title);
    // The title has to end in a blank here, as page 7's does, or the number would run into its
    // last word.
    if (header.phone_after_title) line += Text(publisher_phone) + " ";
    return line;
}

// Ending the line after each text lets successive calls stack rows without placing the cursor
// again.
void print_row(Console& console, const Text& text) {
    print_text(console, text);
    end_line(console);
}

}  // namespace

// Draws from wherever the cursor stands, 12 rows of 66 columns: 10 rows of 64 blanks with a border
// on each side. The blanks overwrite what stood there, so questions must be printed after the
// frame.
void draw_form_frame(Console& console) {
    const Text horizontal(64, static_cast<char>(0xCD));
    print_row(console, "\xC9" + horizontal + "\xBB");
    for (int row = 0; row < 10; ++row)
        print_row(console, "\xBA" + Text(64, ' ') + "\xBA");
    print_row(console, "\xC8" + horizontal + "\xBC");
}

void draw_page_header(Console& console, int page) {
    // The page must be 1 to 10, as run_flow passes it; page 10 reads entry 9.
    const PageHeader& header = page_headers[page - 1];
    clear_screen(console);
    if (header.shape == Shape::long_header) {
        move_cursor(console, 1, 1);
        set_colors(console, 1, 15);
        print_row(console, Text(publisher_credit_line));
        set_colors(console, 4, 3);
        print_row(console, Text(publisher_contact_line));
        set_colors(console, 1, 15);
        print_row(console, "NODE application");
        draw_logo_box(console, 4, 1, header.light_colour);
        set_colors(console, 15, 0);
        print_row(console, title_of(header));
    } else {
        draw_logo_box(console, 1, 1, header.light_colour);
        set_colors(console, 15, 0);
        print_row(console, title_of(header));
        // These colours serve the frame alone: pages 2 and 3 begin their questions with a colour
        // row of their own.
        set_colors(console, 3, 0);
    }
    // The frame starts on the row after the title. Its blank rows are 9 to 18 under a short header
    // and 12 to 21 under a long one, and the rows in the question table rely on that.
    if (header.has_frame) draw_form_frame(console);
}

}  // namespace dodoveze
