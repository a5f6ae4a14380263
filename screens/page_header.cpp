// The block at the top of every form page and the empty frame below it.
#include "screens/page_header.h"

#include "screens/publisher.h"
#include "screens/art.h"

namespace dodoveze {

namespace {

enum class Shape { long_header, short_header };
enum class Variant { a, b, c, d };

struct PageHeader {
    Shape shape;
    int light_colour;
    Variant variant;
    bool has_frame;
};

constexpr PageHeader page_headers[10] = {
    {Shape::long_header, 15, Variant::a, false},  // page 1
    {Shape::short_header, 15, Variant::b, true},  // page 2
    {Shape::short_header, 7, Variant::c, true},  // page 3
    {Shape::long_header, 15, Variant::a, true},  // page 4
    {Shape::long_header, 15, Variant::a, true},  // page 5
    {Shape::long_header, 15, Variant::a, true},  // page 6
    {Shape::long_header, 15, Variant::d, true},  // page 7
    {Shape::long_header, 15, Variant::a, true},  // page 8
    {Shape::long_header, 15, Variant::a, true},  // page 9
    {Shape::long_header, 15, Variant::a, true},  // page 10
};

Text header_line(Variant variant) {
    switch (variant) {
        case Variant::a: return "NODE APPLICATION  from QUORVANTIS-PRESENTS ";
        case Variant::b: return "NODE APPLICATION   from QUORVANTIS-PRESENTS ";
        case Variant::c: return "NODE APPLICATION   from QUORVANTIS-PRESENTS";
        case Variant::d: return "NODE APPLICATION  from QUORVANTIS-PRESENTS " + Text(publisher_phone) + " ";
    }
    return {};
}

void print_row(Console& console, const Text& text) {
    print_text(console, text);
    end_line(console);
}

}  // namespace

void draw_form_frame(Console& console) {
    const Text horizontal(64, static_cast<char>(0xCD));
    print_row(console, "\xC9" + horizontal + "\xBB");
    for (int row = 0; row < 10; ++row)
        print_row(console, "\xBA" + Text(64, ' ') + "\xBA");
    print_row(console, "\xC8" + horizontal + "\xBC");
}

void draw_page_header(Console& console, int page) {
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
        print_row(console, header_line(header.variant));
    } else {
        draw_logo_box(console, 1, 1, header.light_colour);
        set_colors(console, 15, 0);
        print_row(console, header_line(header.variant));
        set_colors(console, 3, 0);
    }
    if (header.has_frame) draw_form_frame(console);
}

}  // namespace dodoveze
