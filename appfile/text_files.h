#pragma once
// Text files by number: every item goes to the file system the moment it is
// printed, with write(2) and no buffer, so a stopped run keeps every line.
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "console/text.h"

namespace dodoveze {

// The names in a directory, read through a descriptor of its own (so that
// reading moves no shared offset); none when it cannot be read.
std::vector<std::string> names_in_directory(int directory);

// The calls through which the files reach the host, replaceable so that
// tests can make the file system fail (or lack locks) without root.
struct FileSystemCalls {
    std::function<int(int directory, const char* name, int flags, mode_t mode)> open_at =
        [](int directory, const char* name, int flags, mode_t mode) { return ::openat(directory, name, flags, mode); };
    std::function<ssize_t(int fd, void* data, std::size_t length)> read = ::read;
    std::function<ssize_t(int fd, void* data, std::size_t length, off_t offset)> read_at = ::pread;
    std::function<ssize_t(int fd, const void* data, std::size_t length)> write = ::write;
    std::function<int(int fd)> close = ::close;
    std::function<int(int fd, int operation)> lock = ::flock;
    std::function<int(int fd, struct stat* status)> status = [](int fd, struct stat* status) {
        return ::fstat(fd, status);
    };
    std::function<int(int directory, const char* name, struct stat* status)> status_at =
        [](int directory, const char* name, struct stat* status) {
            return ::fstatat(directory, name, status, AT_SYMLINK_NOFOLLOW);
        };
    std::function<int(int directory, const char* name)> unlink_at = [](int directory, const char* name) {
        return ::unlinkat(directory, name, 0);
    };
    std::function<std::vector<std::string>(int directory)> names_in = names_in_directory;
};

// Which file a descriptor is, to tell it from whatever a name leads to later.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The running checksum (64-bit FNV-1a) of nothing written yet.
constexpr std::uint64_t empty_checksum = 0xcbf29ce484222325;

struct OpenFile {
    int fd = -1;
    bool for_input = false;
    std::uint16_t column = 0;  // bytes since the last line end, for the zone tab
    // What an output file must hold: as many bytes as were written, with
    // this running checksum.
    std::uint64_t written = 0;
    std::uint64_t checksum = empty_checksum;
    std::string content;  // an input file's bytes
    std::size_t position = 0;  // the read position in them
    std::string host_name;  // the file's name in the directory
    Text name;  // the short name it was opened under
};

// The output file last closed, still held open: a file read back or deleted
// under its name is that very file, whatever the directory holds meanwhile
// (another spelling of the name, a new file on its inode number), and what is
// read from it is checked against what was written.
struct ClosedFile {
    std::string host_name;
    Text name;  // the short name it was written under
    FileIdentity identity;
    int fd = -1;  // held until the file is deleted or the run ends
    std::uint64_t written = 0;
    std::uint64_t checksum = empty_checksum;
};

struct FileTable {
    int directory = AT_FDCWD;  // where plain names lie: the current directory
    FileSystemCalls calls;
    std::array<OpenFile, 3> files{};  // numbers 1 and 2
    ClosedFile last_closed;
};

// File 1 is the temporary file and file 2 the application file; both are
// always new files of the program's user (see file_open_output).
constexpr int temporary_file = 1;
constexpr int application_file = 2;

// An input file is read no further than the longest line the program ever
// writes to one: the longest answer, a whole zone of blanks, ".APP" and the
// line end. Whatever else a file holds is never read into memory.
constexpr std::size_t input_read_limit = 255 + 14 + 4 + 2;

// Creates a new file under the name, never writing into one already there:
// a regular file of that name is removed first and the name given a new file
// of the program's user, unless another running copy holds it (70). The
// temporary file is private (mode 0600) and only the program user's own
// leftover is removed: another user's is refused (75). Anything other than a
// regular file is refused (75).
void file_open_output(FileTable& table, int number, const Text& name);
void file_print_text(FileTable& table, int number, const Text& text);
void file_print_zone_tab(FileTable& table, int number);
void file_print_number(FileTable& table, int number, std::int16_t value);
void file_end_line(FileTable& table, int number);
void file_close(FileTable& table, int number);
// Ends the run (53) if the output file is no longer in the directory under
// its name: deleted, renamed, or its directory removed; and (72) if it no
// longer holds exactly what was written to it: cut short, written over or
// added to by another program.
void file_check_in_place(FileTable& table, int number);
void file_close_all(FileTable& table);
// Opens a file for reading. The file the run wrote and closed last, named
// again, is read through the descriptor still held on it, and must hold just
// what was written (75 when it does not).
void file_open_input(FileTable& table, int number, const Text& name);
Text file_read_item(FileTable& table, int number);
// Removes the file of the name; the file the run closed last is removed by
// its identity, whichever spelling of the name leads to it (53 when none does).
void file_delete(FileTable& table, const Text& name);

// Holds the directory's lock while it lives, so that copies of the program
// running in one directory take turns at the steps that name their files.
// Between tries it calls `pause` (which waits a couple of milliseconds and
// may end the run, as any wait of the program may); ends the run (70) if
// another program holds the lock for about five seconds.
struct DirectoryLock {
    DirectoryLock(const FileTable& table, const std::function<void()>& pause);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    const FileSystemCalls& calls;  // the table's, to close the directory with
    int fd = -1;
};

// The error number for a reason the host gives.
int error_number_from_errno(int error);

}  // namespace dodoveze
