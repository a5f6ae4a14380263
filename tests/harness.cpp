/*
 * Sets up a scripted run in a throwaway directory and reads its results back. The key methods
 * append events to one queue, which the host consumes from the front while start() runs the
 * program; they return the object so that calls can be chained. Afterwards the screen helpers and
 * the directory's methods show what the run left.
 */
#include "tests/harness.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dodoveze::testing {

TempDirectory::TempDirectory() {
    // mkdtemp fills in the X's in place, so this has to be a writable array and path is copied
    // from it afterwards.
    char pattern[] = "/tmp/dodoveze-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    path = pattern;
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TempDirectory::~TempDirectory() {
    // Opening by path gives the listing its own descriptor, so closedir leaves fd open for the
    // unlinkat calls.
    if (DIR* listing = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            // An empty directory a test made there goes too.
            if (name != "." && name != ".." && ::unlinkat(fd, name.c_str(), 0) != 0) {
                ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
            }
        }
        ::closedir(listing);
    }
    ::close(fd);
    ::rmdir(path.c_str());
}

bool TempDirectory::exists(const std::string& name) const { return ::faccessat(fd, name.c_str(), F_OK, 0) == 0; }

std::string TempDirectory::read(const std::string& name) const {
    const int file = ::openat(fd, name.c_str(), O_RDONLY | O_CLOEXEC);
    // A marker instead of an empty string keeps an absent file apart from an empty one.
    if (file < 0) return "<missing>";
    std::string content;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(file, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    ::close(file);
    return content;
}

void TempDirectory::write(const std::string& name, const std::string& bytes) const {
    const int file = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    (void)!::write(file, bytes.data(), bytes.size());
    ::close(file);
}

std::string TempDirectory::listing() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order, so sorting keeps the expected text stable.
    std::sort(names.begin(), names.end());
    std::string result;
    for (const auto& name : names)
        result += name + "\n";
    return result;
}

// Members are built in declaration order, so host and directory exist before the run that uses
// them, and the run is destroyed before the directory goes.
Headless::Headless() : run(std::make_unique<Run>(host)) { run->files.directory = directory.fd; }

Headless& Headless::key(const Text& k) {
    script.events.push_back({-1, k, false});
    return *this;
}

Headless& Headless::keys(const Text& characters) {
    for (char c : characters)
        key(Text(1, c));
    return *this;
}

Headless& Headless::line(const Text& characters) { return keys(characters).key("\r"); }

Headless& Headless::extended(int scan_code) { return key(Text{'\0', static_cast<char>(scan_code)}); }

Headless& Headless::ctrl_break() {
    script.events.push_back({-1, {}, true});
    return *this;
}

// A timed key queued behind an untimed one waits until that one is taken, even if its moment has
// passed.
Headless& Headless::key_at(std::int64_t cycles, const Text& k) {
    script.events.push_back({cycles, k, false});
    return *this;
}

std::optional<Outcome> Headless::start() {
    try {
        outcome = run_program(*run);
    } catch (const KeysExhausted&) {
        // The exception leaves run_program midway, so files may still be open; other exceptions
        // pass through to the test.
        file_close_all(run->files);
        outcome = keys_exhausted;
    }
    return outcome;
}

Text row_text(const Screen& screen, int row) { return cells(screen, row, 1, screen_columns); }

Text cells(const Screen& screen, int row, int column, int count) {
    // Stops at the right edge: column 75 with count 10 gives the 6 cells 75 to 80.
    Text text;
    for (int c = column; c < column + count && c <= screen_columns; ++c) {
        text += static_cast<char>(screen.at(row, c).code);
    }
    return text;
}

std::uint8_t attribute_at(const Screen& screen, int row, int column) { return screen.at(row, column).attribute; }

int error_number_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const RunError& e) {
        return e.number;
    }
    return 0;
}

void start_form(Headless& run) { run.key(" ").key("y"); }

}  // namespace dodoveze::testing
