// Any keys typed into a line entry: the entry stays in bounds and its value
// follows from the buffer.
#include <cstdlib>

#include "console/console.h"
#include "tests/headless_host.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

Text key_from(const std::uint8_t* data, std::size_t& i, std::size_t size) {
    if (data[i] == 0 && i + 1 < size) {  // an extended key
        const Text key{'\0', static_cast<char>(data[i + 1] == 0 ? 1 : data[i + 1])};
        i += 2;
        return key;
    }
    return Text(1, static_cast<char>(data[i++] == 0 ? 1 : data[i - 1]));
}

void check_screen(const Screen& screen) {
    if (screen.row < 1 || screen.row > screen_rows || screen.column < 1 || screen.column > screen_columns) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    HeadlessHost host;
    KeyScript& script = host.script;
    Console console(host);
    const int row = 1 + data[0] % 25;
    const int column = 1 + data[1] % 80;
    for (std::size_t i = 2; i < size;)
        script.events.push_back({-1, key_from(data, i, size), false});
    script.events.push_back({-1, "\r", false});
    try {
        move_cursor(console, row, column);
        if (size % 2 == 0) {
            const Text value = read_line(console, nullptr, size % 3 == 0);
            if (value.size() > 255) std::abort();
        } else {
            const double number = read_number(console);
            try {
                to_whole_number(number);
            } catch (const RunError& e) {
                if (e.number != 6) std::abort();
            }
        }
    } catch (const EndOfRun&) {
        // Ctrl+L and friends cannot end an entry; only a bell queue can wait.
    } catch (const KeysExhausted&) {
    }
    check_screen(console.screen);
    return 0;
}
