#include "appfile/text_files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "appfile/short_names.h"
#include "console/error_numbers.h"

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
    if (name.empty() || name.find_first_of("*?") != Text::npos) throw RunError{error_number::bad_file_name};
}

// The name a file has in the directory for a name the script gives: upper-
// cased as the script's names are, checked, resolved as a short name.
std::string host_name_for(const FileTable& table, const Text& name) {
    const Text upper = upper_case_letters(name);
    check_name(upper);
    return resolve_host_name(table, upper);
}

// The table's entry for a file number, or null for a number it has no room for.
OpenFile* entry(FileTable& table, int number) {
    if (number < 1 || number >= static_cast<int>(table.files.size())) return nullptr;
    return &table.files[static_cast<std::size_t>(number)];
}

OpenFile& open_for_output(FileTable& table, int number) {
    OpenFile* file = entry(table, number);
    if (file == nullptr || file->fd < 0) throw RunError{error_number::number_not_open};
    if (file->for_input) throw RunError{error_number::open_for_input};
    return *file;
}

OpenFile& unused(FileTable& table, int number) {
    OpenFile* file = entry(table, number);
    if (file == nullptr) throw RunError{error_number::number_not_open};
    if (file->fd >= 0) throw RunError{error_number::already_open};
    return *file;
}

std::uint64_t add_to_checksum(std::uint64_t checksum, const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        checksum ^= static_cast<unsigned char>(bytes[i]);
        checksum *= 0x100000001b3;
    }
    return checksum;
}

// Whether the open file holds exactly the bytes written to it.
bool holds_what_was_written(const FileSystemCalls& calls, const OpenFile& file) {
    struct stat status {};
    if (calls.status(file.fd, &status) != 0 || static_cast<std::uint64_t>(status.st_size) != file.written) return false;
    std::uint64_t checksum = empty_checksum;
    char buffer[4096];
    for (std::uint64_t at = 0; at < file.written;) {
        const ssize_t n = calls.read_at(file.fd, buffer, sizeof buffer, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        checksum = add_to_checksum(checksum, buffer, static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
    return checksum == file.checksum;
}

void write_item(FileTable& table, int number, const std::string& bytes) {
    OpenFile& file = open_for_output(table, number);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = table.calls.write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw RunError{error_number_from_errno(errno)};
        if (n == 0) throw RunError{error_number::medium_full};
        file.checksum = add_to_checksum(file.checksum, bytes.data() + done, static_cast<std::size_t>(n));
        file.written += static_cast<std::uint64_t>(n);
        done += static_cast<std::size_t>(n);
    }
    file.column = static_cast<std::uint16_t>(file.column + bytes.size());
}

// What stands in the way of a file of ours under the name.
RunError not_a_regular_file(const std::string& host) {
    return RunError{error_number::access_denied, host + " is not a regular file; remove it and run again"};
}
// Another user's file is never removed here: its owner is named, as only
// they (or the administrator) may remove it.
RunError another_users_file(const std::string& host, uid_t owner) {
    const passwd* user = ::getpwuid(owner);
    const std::string who = user != nullptr ? user->pw_name : "user " + std::to_string(owner);
    return RunError{error_number::access_denied,
                    host + " belongs to another user (" + who + "); remove it and run again"};
}

// Only regular files are ours: a FIFO, device, socket or directory under the
// name is refused at once rather than opened (opening a FIFO would wait for a
// writer, a device may act on being opened).
void refuse_if_not_regular(const FileTable& table, const std::string& host) {
    struct stat status {};
    if (table.calls.status_at(table.directory, host.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw not_a_regular_file(host);
    }
}

FileIdentity identity_of(const struct stat& status) { return FileIdentity{status.st_dev, status.st_ino}; }

// Lets go of the last closed file's descriptor.
void release_closed_file(FileTable& table) {
    if (table.last_closed.fd >= 0) ::close(table.last_closed.fd);
    table.last_closed.fd = -1;
}

// Whether a name given names the file the run closed last, still held.
bool is_last_closed(const FileTable& table, const Text& name) {
    if (table.last_closed.fd < 0) return false;
    const Text upper = upper_case_letters(name);
    check_name(upper);
    return short_name(upper) == table.last_closed.name;
}

// Opens a regular file of the directory; `status` is then the file's.
int open_file(FileTable& table, const std::string& host, int flags, mode_t mode, struct stat& status) {
    refuse_if_not_regular(table, host);
    // O_NOFOLLOW: a link in the directory must not lead a write elsewhere;
    // O_NONBLOCK: nothing put there meanwhile can make the open wait.
    const int fd =
        table.calls.open_at(table.directory, host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) throw RunError{error_number_from_errno(errno)};
    if (table.calls.status(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        table.calls.close(fd);
        throw not_a_regular_file(host);
    }
    return fd;
}

// Whether a file system lock is held elsewhere; file systems without locks
// are not held back by the lack.
bool held_elsewhere(const FileSystemCalls& calls, int fd) {
    while (calls.lock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK;
    }
    return false;
}

// Makes room for a new file under the name: a regular file there is removed,
// unless a running copy of the program holds it, or (for a private file) it
// is another user's. Nothing is opened for writing here, so nothing that
// another user left under the name is ever written.
void remove_old_file(FileTable& table, const std::string& host, bool only_own) {
    struct stat status {};
    if (table.calls.status_at(table.directory, host.c_str(), &status) != 0) return;  // nothing there
    if (!S_ISREG(status.st_mode)) throw not_a_regular_file(host);
    const bool others = status.st_uid != ::geteuid();
    if (only_own && others) throw another_users_file(host, status.st_uid);
    // A copy still writing the file holds its lock. (Reading only: a file we
    // may not read cannot be one of our copies' files.)
    const int fd =
        table.calls.open_at(table.directory, host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd >= 0) {
        const bool held = held_elsewhere(table.calls, fd);
        // A copy holds its file's lock alone; a lock that shares is a reader's.
        int shared_lock = -1;
        while (held && (shared_lock = table.calls.lock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
        }
        const bool shared = held && shared_lock == 0;
        table.calls.close(fd);
        if (held) {
            throw RunError{error_number::locked_or_write_protected,
                           shared ? "another program holds a lock on " + host
                                  : host + " is being written by another copy of the program"};
        }
    }
    if (table.calls.unlink_at(table.directory, host.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        if (others && (error == EPERM || error == EACCES)) {
            throw another_users_file(host, status.st_uid);
        }
        throw RunError{error_number_from_errno(error)};
    }
}

// Creates the file anew (exclusively, so nothing put under the name meanwhile
// is opened) and locks it, so that another copy leaves it alone.
int create_new_file(FileTable& table, const std::string& host, bool private_file) {
    // A few tries: something may appear under the name between the removal
    // and the creation, and is then looked at again.
    for (int attempt = 0;; ++attempt) {
        remove_old_file(table, host, private_file);
        struct stat status {};
        const int flags = O_RDWR | O_CREAT | O_EXCL;
        const int fd = table.calls.open_at(table.directory, host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                                           private_file ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST && attempt < 3) continue;
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // The directory's permissions: a refusal the user can mend.
            throw RunError{error_number_from_errno(errno),
                           host + " cannot be created in this directory (" + std::strerror(errno) + ")"};
        }
        if (fd < 0) throw RunError{error_number_from_errno(errno)};
        if (table.calls.status(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            table.calls.close(fd);
            throw RunError{error_number::access_denied};
        }
        held_elsewhere(table.calls, fd);  // a new file: the lock is free
        return fd;
    }
}

}  // namespace

std::vector<std::string> names_in_directory(int directory) {
    std::vector<std::string> names;
    const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing))
        names.emplace_back(entry->d_name);
    ::closedir(listing);
    return names;
}

int error_number_from_errno(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return error_number::medium_full;
        case ENOENT: return error_number::not_found;
        case ENOTDIR: return error_number::path_not_found;
        case EMFILE:
        case ENFILE: return error_number::too_many_files;
        case EROFS:
        case ETXTBSY:
        case EBUSY: return error_number::locked_or_write_protected;
        case EIO: return error_number::medium_error;
        case ENXIO:
        case ENODEV: return error_number::not_ready;
        case ENOMEM: return error_number::not_enough_memory;
        case EBADF:
        case EINVAL: return error_number::invalid_in_file_interface;
        default: return error_number::access_denied;
    }
}

void file_open_output(FileTable& table, int number, const Text& name) {
    const std::string host = host_name_for(table, name);
    OpenFile& file = unused(table, number);
    file = OpenFile{};
    file.fd = create_new_file(table, host, number == temporary_file);
    file.host_name = host;
    file.name = short_name(upper_case_letters(name));
}

void file_check_in_place(FileTable& table, int number) {
    OpenFile& file = open_for_output(table, number);
    struct stat open_status {};
    struct stat named {};
    const bool in_place = table.calls.status(file.fd, &open_status) == 0 &&
                          table.calls.status_at(table.directory, file.host_name.c_str(), &named) == 0 &&
                          open_status.st_nlink > 0 && named.st_dev == open_status.st_dev &&
                          named.st_ino == open_status.st_ino;
    if (!in_place) throw RunError{error_number::not_found};
    if (!holds_what_was_written(table.calls, file)) {
        throw RunError{error_number::medium_error,
                       file.host_name + " was changed by another program while the form was being filled in"};
    }
}

DirectoryLock::DirectoryLock(const FileTable& table, const std::function<void()>& pause) : calls(table.calls) {
    fd = calls.open_at(table.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;  // a directory that cannot be opened fails at the file steps themselves
    // Another copy holds it only for its few file steps.
    constexpr int tries = 2500;  // a pause apart: about five seconds
    for (int tried = 0; held_elsewhere(calls, fd); ++tried) {
        if (tried == tries) {
            calls.close(fd);
            fd = -1;
            throw RunError{error_number::locked_or_write_protected, "another program holds a lock on the directory"};
        }
        try {
            pause();
        } catch (...) {
            // The run ends while it waits: the lock was never ours.
            calls.close(fd);
            fd = -1;
            throw;
        }
    }
}

DirectoryLock::~DirectoryLock() {
    if (fd >= 0) calls.close(fd);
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
    struct stat status {};
    if (fd >= 0 && output && table.calls.status(fd, &status) == 0) {
        release_closed_file(table);
        table.last_closed =
            ClosedFile{file->host_name, file->name,    identity_of(status), ::fcntl(fd, F_DUPFD_CLOEXEC, 0),
                       file->written,   file->checksum};
    }
    *file = OpenFile{};
    // A file system may report a write's failure only now (a network file
    // system, a quota): for a file written, that ends the run like any other
    // failed write. (After EINTR the descriptor is closed all the same.)
    if (fd >= 0 && table.calls.close(fd) < 0 && errno != EINTR && output) {
        throw RunError{error_number_from_errno(errno)};
    }
}

void file_close_all(FileTable& table) {
    // At the end of a run, whatever ended it: nothing more can be reported.
    for (OpenFile& file : table.files) {
        if (file.fd >= 0) table.calls.close(file.fd);
        file = OpenFile{};
    }
    release_closed_file(table);
}

void file_open_input(FileTable& table, int number, const Text& name) {
    const ClosedFile& closed = table.last_closed;
    const bool written_here = is_last_closed(table, name);
    const std::string host = written_here ? closed.host_name : host_name_for(table, name);
    OpenFile& file = unused(table, number);
    file = OpenFile{};
    struct stat status {};
    file.fd = written_here ? ::fcntl(closed.fd, F_DUPFD_CLOEXEC, 0) : open_file(table, host, O_RDONLY, 0, status);
    if (file.fd < 0) throw RunError{error_number_from_errno(errno)};
    file.for_input = true;
    file.host_name = host;
    char buffer[input_read_limit];
    while (file.content.size() < input_read_limit) {
        const ssize_t n = table.calls.read_at(file.fd, buffer, input_read_limit - file.content.size(),
                                              static_cast<off_t>(file.content.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int number_for_error = error_number_from_errno(errno);
            file_close(table, number);
            throw RunError{number_for_error};
        }
        if (n == 0) break;
        file.content.append(buffer, static_cast<std::size_t>(n));
    }
    // Written over in place (on a file system without owners anyone may)
    // or added to: not what the program wrote, so nothing is taken from it.
    if (written_here &&
        (file.content.size() != closed.written ||
         add_to_checksum(empty_checksum, file.content.data(), file.content.size()) != closed.checksum)) {
        file_close(table, number);
        throw RunError{error_number::access_denied, host + " was changed by another program while the program used it"};
    }
}

Text file_read_item(FileTable& table, int number) {
    OpenFile* open = entry(table, number);
    if (open == nullptr) throw RunError{error_number::number_not_open};
    OpenFile& file = *open;
    if (file.fd < 0 || !file.for_input) throw RunError{error_number::open_for_input};
    const std::string& bytes = file.content;
    std::size_t& at = file.position;
    while (at < bytes.size() && bytes[at] == ' ')
        ++at;
    if (at >= bytes.size() || bytes[at] == 26) throw RunError{error_number::input_past_end};

    Text item;
    if (bytes[at] == '"') {
        const std::size_t close = bytes.find('"', at + 1);
        item = bytes.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        at = close == std::string::npos ? bytes.size() : close + 1;
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n'))
            ++at;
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
    if (!is_last_closed(table, name)) {
        const std::string host = host_name_for(table, name);
        if (table.calls.unlink_at(table.directory, host.c_str()) != 0) throw RunError{error_number_from_errno(errno)};
        return;
    }
    // The program's own file, under whichever spelling leads to it: never
    // a file someone put beside it.
    const ClosedFile closed = table.last_closed;
    release_closed_file(table);
    for (const std::string& entry : table.calls.names_in(table.directory)) {
        struct stat status {};
        if (short_name(upper_case_letters(entry)) != closed.name ||
            table.calls.status_at(table.directory, entry.c_str(), &status) != 0 ||
            identity_of(status) != closed.identity) {
            continue;
        }
        if (table.calls.unlink_at(table.directory, entry.c_str()) != 0) {
            throw RunError{error_number_from_errno(errno),
                           entry + " could not be removed (" + std::strerror(errno) + "); remove it and run again"};
        }
        return;
    }
    throw RunError{error_number::not_found,
                   closed.host_name + " was removed by another program while the program used it"};
}

}  // namespace dodoveze
