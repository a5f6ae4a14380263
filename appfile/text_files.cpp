#include "appfile/text_files.h"

#include <cerrno>
#include <unistd.h>

#include "appfile/short_names.h"

namespace dodoveze {

namespace {

// Open operations hand names over with a to z in upper case, nothing else changed.
Text upper_case_letters(const Text& name) {
    Text result = name;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return result;
}

void check_name(const Text& name) {
    if (name.empty() || name.find_first_of("*?") != Text::npos) throw RunError{64};
}

// The table's entry for a file number, or null for a number it has no room for.
OpenFile* entry(FileTable& table, int number) {
    if (number < 1 || number >= static_cast<int>(table.files.size())) return nullptr;
    return &table.files[static_cast<std::size_t>(number)];
}

OpenFile& open_for_output(FileTable& table, int number) {
    OpenFile* file = entry(table, number);
    if (file == nullptr || file->fd < 0) throw RunError{52};
    if (file->for_input) throw RunError{54};
    return *file;
}

OpenFile& unused(FileTable& table, int number) {
    OpenFile* file = entry(table, number);
    if (file == nullptr) throw RunError{52};
    if (file->fd >= 0) throw RunError{55};
    return *file;
}

void write_item(FileTable& table, int number, const std::string& bytes) {
    OpenFile& file = open_for_output(table, number);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = table.calls.write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw RunError{error_number_from_errno(errno)};
        if (n == 0) throw RunError{61};
        done += static_cast<std::size_t>(n);
    }
    file.column = static_cast<std::uint16_t>(file.column + bytes.size());
}

int open_file(FileTable& table, const Text& name, int flags) {
    const std::string host = resolve_host_name(table.directory, name);
    // O_NOFOLLOW: a link in the directory must not lead a write elsewhere.
    const int fd = table.calls.open_at(table.directory, host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw RunError{error_number_from_errno(errno)};
    return fd;
}

}  // namespace

int error_number_from_errno(int error) {
    switch (error) {
        case ENOSPC: case EDQUOT: return 61;
        case ENOENT: return 53;
        case ENOTDIR: return 76;
        case EMFILE: case ENFILE: return 67;
        case EROFS: case ETXTBSY: case EBUSY: return 70;
        case EIO: return 72;
        case ENXIO: case ENODEV: return 71;
        case ENOMEM: return 7;
        case EBADF: case EINVAL: return 51;
        default: return 75;
    }
}

void file_open_output(FileTable& table, int number, const Text& name) {
    const Text upper = upper_case_letters(name);
    check_name(upper);
    OpenFile& file = unused(table, number);
    file = OpenFile{};
    file.fd = open_file(table, upper, O_WRONLY | O_CREAT | O_TRUNC);
}

void file_print_text(FileTable& table, int number, const Text& text) {
    if (text.empty()) {
        open_for_output(table, number);
        return;
    }
    write_item(table, number, text);
}

void file_print_zone_tab(FileTable& table, int number) {
    // Unlike the screen's, the file's zone tab never ends the line.
    const int blanks = 14 - open_for_output(table, number).column % 14;
    write_item(table, number, std::string(static_cast<std::size_t>(blanks), ' '));
}

void file_print_number(FileTable& table, int number, std::int16_t value) {
    const int magnitude = value < 0 ? -static_cast<int>(value) : value;
    write_item(table, number, (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ");
}

void file_end_line(FileTable& table, int number) {
    write_item(table, number, "\r\n");
    open_for_output(table, number).column = 0;
}

void file_close(FileTable& table, int number) {
    OpenFile* file = entry(table, number);
    if (file == nullptr) return;
    const int fd = file->fd;
    const bool output = !file->for_input;
    *file = OpenFile{};
    // A file system may report a write's failure only now (a network file
    // system, a quota): for a file written, that ends the run like any other
    // failed write. (After EINTR the descriptor is closed all the same.)
    if (fd >= 0 && table.calls.close(fd) < 0 && errno != EINTR && output) {
        throw RunError{errno == ENOSPC || errno == EDQUOT ? 61 : 72};
    }
}

void file_close_all(FileTable& table) {
    // At the end of a run, whatever ended it: nothing more can be reported.
    for (OpenFile& file : table.files) {
        if (file.fd >= 0) table.calls.close(file.fd);
        file = OpenFile{};
    }
}

void file_open_input(FileTable& table, int number, const Text& name) {
    const Text upper = upper_case_letters(name);
    check_name(upper);
    OpenFile& file = unused(table, number);
    file = OpenFile{};
    file.fd = open_file(table, upper, O_RDONLY);
    file.for_input = true;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int number_for_error = error_number_from_errno(errno);
            file_close(table, number);
            throw RunError{number_for_error};
        }
        if (n == 0) break;
        file.content.append(buffer, static_cast<std::size_t>(n));
    }
}

Text file_read_item(FileTable& table, int number) {
    OpenFile* open = entry(table, number);
    if (open == nullptr) throw RunError{52};
    OpenFile& file = *open;
    if (file.fd < 0 || !file.for_input) throw RunError{54};
    const std::string& bytes = file.content;
    std::size_t& at = file.position;
    while (at < bytes.size() && bytes[at] == ' ') ++at;
    if (at >= bytes.size() || bytes[at] == 26) throw RunError{62};

    Text item;
    if (bytes[at] == '"') {
        const std::size_t close = bytes.find('"', at + 1);
        item = bytes.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        at = close == std::string::npos ? bytes.size() : close + 1;
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n')) ++at;
        if (at < bytes.size() && bytes[at] == ',') {
            ++at;
        } else if (at + 1 < bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n') {
            at += 2;
        }
        return item;
    }
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == ',' || c == '\r' || c == 26) break;
        if (c != '\n' && c != '\t') item += c;
    }
    if (at < bytes.size() && bytes[at] == ',') {
        ++at;
    } else if (at < bytes.size() && bytes[at] == '\r') {
        ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
    return item;
}

void file_delete(FileTable& table, const Text& name) {
    const Text upper = upper_case_letters(name);
    check_name(upper);
    const std::string host = resolve_host_name(table.directory, upper);
    if (::unlinkat(table.directory, host.c_str(), 0) != 0) throw RunError{error_number_from_errno(errno)};
}

}  // namespace dodoveze
