#include "screens/art.h"

#include "console/cp437.h"

namespace dodoveze {

Text text_from_utf8(std::string_view utf8) {
    Text text;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const int code = cp437_from_utf8(utf8.substr(i, length));
        text += static_cast<char>(code < 0 ? '?' : code);
        i += length;
    }
    return text;
}

const Art& art() {
    static const Art shared = [] {
        Art a;
        a.banner = {
            text_from_utf8("           ┌──┐  ┬  ┬  ┌──┐  ┌──┐  ┬  ┬  ┌──┐  ┌┐ ┬  ─┬─  ┬  ┌──┐ "),
            text_from_utf8("           │  │  │  │  │  │  ├─┬┘  └┐┌┘  ├──┤  │└┐│   │   │  └──┐ "),
            text_from_utf8("           └──┼  └──┘  └──┘  ┴ └─   └┘   ┴  ┴  ┴ └┘   ┴   ┴  └──┘ "),
        };
        a.presents = {
            text_from_utf8("                          ┌─┐┌─┐┌─┐┌─┐┌─┐┌┐┌┌┬┐┌─┐                "),
            text_from_utf8("                          ├─┘├┬┘├┤ └─┐├┤ │││ │ └─┐                "),
            text_from_utf8("                          ┴  ┴└─└─┘└─┘└─┘┘└┘ ┴ └─┘                "),
        };
        a.logo_box = {
            text_from_utf8("╔═════════════════════════════════════════════╗"),
            text_from_utf8("║     ┌─┐ ┌─┐ ┌─┐ ┬  ┬ ┌─┐                    ║"),
            text_from_utf8("║     ┌─┘ ├─┤ ├┬┘ └┐┌┘ │ │ Mail               ║"),
            text_from_utf8("║     └─┘ ┴ ┴ ┴└─  └┘  └─┘                    ║"),
            text_from_utf8("║        Bulletin Board Network               ║"),
            text_from_utf8("╚═════════════════════════════════════════════╝"),
        };
        return a;
    }();
    return shared;
}

}  // namespace dodoveze
