// A whole run fed random keys on the virtual clock: it ends or waits for a key,
// never crashes or loops, and the application file is always the start of a
// proper one: its whole lines in order, each with its own label.
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "script/run.h"
#include "tests/headless_host.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

// What each of the 39 lines starts with.
const char* const line_starts[] = {
    "DOS NODE APPLICATION",
    "SYSOP-FIRST:",
    "SYSOP-LAST:",
    "SYSOP ALIAS:",
    "022",
    "9999",
    "NETWORK-ID SYSTEM:",
    "SET NODE INFO:",
    "ADDRESS-1: ",
    "ADDRESS-2: ",
    "DATE-OF-BIRTH: ",
    "CITY: ",
    "STATE: ",
    "ZIP: ",
    "SYSOP-VOICE: ",
    "BBS-NAME: ",
    "BBS Hours: ",
    "NUMBER-OF-NODES: ",
    "FIDO-NODE#: ",
    "ZArvoMAIL-NODE#: ",
    "HUB(Y/N): ",
    "Interest in being a HOST: ",
    "BBS-SOFTWARE: ",
    "Mailer Software: ",
    "Mail Tosser: ",
    "BBS-NUMBER: ",
    "MODEM-TYPE: ",
    "Max Baud Rate: ",
    "Flags: ",
    "Mail Compression: ",
    "Internet Address: ",
    "D-1: ",
    "D-2: ",
    "D-3: ",
    "D-4: ",
    "DATE-BBS-STARTED: ",
    ("\xF0"
     "007"),
    "Application created Using DODOVEZE.EXE From QUORVANTIS-PRESENTS",
    "{@}{@}{@}",
};

void check_application_file(const std::string& content) {
    std::size_t at = 0;
    std::size_t line = 0;
    while (at < content.size()) {
        const std::size_t end = content.find("\r\n", at);
        if (line >= 39) std::abort();
        const std::string text = content.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string start = line_starts[line];
        // The last line may be cut short; every whole line starts with its label.
        if (end != std::string::npos && text.compare(0, start.size(), start) != 0) std::abort();
        if (end == std::string::npos) break;
        at = end + 2;
        ++line;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char pattern[] = "/tmp/dodoveze-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 0;
    const int directory = ::open(pattern, O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    HeadlessHost host;
    KeyScript& script = host.script;
    // Opening keys that get past the title often enough to reach the pages.
    script.events.push_back({-1, " ", false});
    script.events.push_back({-1, "y", false});
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b == 0xFF && i + 1 < size) {
            const std::size_t burst = 1 + data[++i] % 64;  // a burst of one key, typed ahead at once
            for (std::size_t k = 0; k < burst * 5; ++k)
                script.events.push_back({0, "w", false});
        } else if (b == 0xFE && i + 1 < size) {
            script.events.push_back({-1, Text{'\0', static_cast<char>(data[++i] | 1)}, false});
        } else if (b == 0xFD) {
            script.events.push_back({-1, {}, true});
        } else if (b != 0) {
            script.events.push_back({-1, Text(1, static_cast<char>(b)), false});
        }
    }
    auto run = std::make_unique<Run>(host);
    run->files.directory = directory;
    try {
        run_program(*run);
    } catch (const KeysExhausted&) {
        file_close_all(run->files);
    }

    const Screen& screen = run->console.screen;
    if (screen.row < 1 || screen.row > 25 || screen.column < 1 || screen.column > 80) std::abort();
    if (DIR* listing = ::fdopendir(::dup(directory))) {
        ::rewinddir(listing);
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (name != "ZARVO.TMP") {
                const int fd = ::openat(directory, name.c_str(), O_RDONLY);
                std::string content;
                char buffer[4096];
                ssize_t n;
                while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
                    content.append(buffer, static_cast<std::size_t>(n));
                ::close(fd);
                check_application_file(content);
            }
            ::unlinkat(directory, name.c_str(), 0);
        }
        ::closedir(listing);
    }
    ::close(directory);
    ::rmdir(pattern);
    return 0;
}
