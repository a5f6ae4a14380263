#pragma once
// Text files by number: every item goes to the file system the moment it is
// printed, with write(2) and no buffer, so a stopped run keeps every line.
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/types.h>
#include <unistd.h>

#include "console/text.h"

namespace dodoveze {

// The calls through which the files reach the host, replaceable so that
// tests can make the file system fail.
struct FileSystemCalls {
    std::function<int(int directory, const char* name, int flags, mode_t mode)> open_at =
        [](int directory, const char* name, int flags, mode_t mode) { return ::openat(directory, name, flags, mode); };
    std::function<ssize_t(int fd, const void* data, std::size_t length)> write = ::write;
    std::function<int(int fd)> close = ::close;
};

struct OpenFile {
    int fd = -1;
    bool for_input = false;
    std::uint16_t column = 0;  // bytes since the last line end, for the zone tab
    std::string content;  // an input file's bytes
    std::size_t position = 0;  // the read position in them
    std::string host_name;  // an output file's name in the directory
};

struct FileTable {
    int directory = AT_FDCWD;  // where plain names lie: the current directory
    FileSystemCalls calls;
    std::array<OpenFile, 3> files{};  // numbers 1 and 2
};

void file_open_output(FileTable& table, int number, const Text& name);
void file_print_text(FileTable& table, int number, const Text& text);
void file_print_zone_tab(FileTable& table, int number);
void file_print_number(FileTable& table, int number, std::int16_t value);
void file_end_line(FileTable& table, int number);
void file_close(FileTable& table, int number);
// Ends the run (53) if the output file is no longer in the directory under
// its name: deleted, renamed, or its directory removed.
void file_check_in_place(FileTable& table, int number);
void file_close_all(FileTable& table);
void file_open_input(FileTable& table, int number, const Text& name);
Text file_read_item(FileTable& table, int number);
void file_delete(FileTable& table, const Text& name);

// Holds the directory's lock while it lives, so that copies of the program
// running in one directory take turns at the steps that name their files.
// Ends the run (70) if another copy holds it for too long.
struct DirectoryLock {
    explicit DirectoryLock(const FileTable& table);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    int fd = -1;
};

// The error number for a reason the host gives.
int error_number_from_errno(int error);

}  // namespace dodoveze
