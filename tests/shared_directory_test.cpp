// The form run by root in a directory that other users can write to, as /tmp
// is: the files another user leaves or races in are never written, read back
// as the name, or given to that user.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "appfile/application_file.h"
#include "tests/harness.h"
#include "tests/worked_example.h"

extern char** environ;

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

constexpr uid_t other_user = 65534;  // nobody

// Starts a shell command as the other user, in the directory; returns its pid.
pid_t start_as_other_user(const std::string& directory, const std::string& command) {
    const std::string uid = "--reuid=" + std::to_string(other_user);
    const std::string gid = "--regid=" + std::to_string(other_user);
    const std::string script = "cd '" + directory + "' && " + command;
    std::vector<const char*> argv = {"setpriv", uid.c_str(), gid.c_str(),    "--clear-groups", "--",
                                     "sh",      "-c",        script.c_str(), nullptr};
    // A process group of its own, so that everything it starts can be ended.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed =
        ::posix_spawnp(&pid, "setpriv", nullptr, &attributes, const_cast<char* const*>(argv.data()), environ);
    posix_spawnattr_destroy(&attributes);
    return failed != 0 ? -1 : pid;
}

// Runs a shell command as the other user to its end; true when it succeeded.
bool as_other_user(const std::string& directory, const std::string& command) {
    const pid_t pid = start_as_other_user(directory, command);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct FileStatus {
    bool exists = false;
    uid_t owner = 0;
    mode_t mode = 0;
    ino_t inode = 0;
};

FileStatus status_of(const TempDirectory& directory, const std::string& name) {
    struct stat status {};
    if (::fstatat(directory.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return {true, status.st_uid, static_cast<mode_t>(status.st_mode & 07777), status.st_ino};
}

// A directory anyone may create files in, each user removing only their own.
void make_shared(const TempDirectory& directory) { ::fchmod(directory.fd, 01777); }

// Root runs the form; the other user needs setpriv and a user to become.
#define NEEDS_ROOT_AND_ANOTHER_USER() \
    if (::geteuid() != 0 || !as_other_user("/", "true")) GTEST_SKIP() << "needs root and setpriv"

// Pages 1 and 2 of the worked example, then page 3 with the last name Smith.
void type_up_to_last_name(Headless& run) {
    type_worked_example(run, 2);
    run.line("013").line("John").line("Smith");
}

}  // namespace

TEST(SharedDirectory, AnotherUsersTemporaryFileIsNeitherReadNorWritten) {
    NEEDS_ROOT_AND_ANOTHER_USER();
    Headless run;
    make_shared(run.directory);
    // The name read back would be NOTES, and the application would go there.
    ASSERT_TRUE(
        as_other_user(run.directory.path, "umask 0; printf 'NOTES,\\r\\n' > ZARVO.TMP && printf 'mine\\n' > NOTES"));
    type_up_to_last_name(run);
    EXPECT_EQ(run.start(), Outcome::fatal_error);
    EXPECT_EQ(cells(run.screen(), 15, 1, 25), "Error 75 at pgm-ctr: 3061");
    EXPECT_EQ(run.run->failure_cause, "ZARVO.TMP belongs to another user (nobody); remove it and run again");
    EXPECT_EQ(run.directory.read("ZARVO.TMP"), "NOTES,\r\n");
    EXPECT_EQ(status_of(run.directory, "ZARVO.TMP").owner, other_user);
    EXPECT_EQ(run.directory.read("NOTES"), "mine\n");
    EXPECT_EQ(run.directory.listing(), "NOTES\nZARVO.TMP\n");
}

TEST(SharedDirectory, TheTemporaryFileIsPrivateAndAnOwnLeftoverIsRemoved) {
    Headless run;
    run.directory.write("ZARVO.TMP", "OLD,\r\n");
    ASSERT_EQ(::fchmodat(run.directory.fd, "ZARVO.TMP", 0666, 0), 0);
    ASSERT_EQ(::linkat(run.directory.fd, "ZARVO.TMP", run.directory.fd, "KEPT", 0), 0);
    FileStatus seen;
    run.run->files.calls.write = [&](int fd, const void* data, std::size_t length) {
        if (!seen.exists) seen = status_of(run.directory, "ZARVO.TMP");
        return ::write(fd, data, length);
    };
    type_up_to_last_name(run);
    EXPECT_EQ(run.start(), keys_exhausted);
    EXPECT_TRUE(seen.exists);
    EXPECT_EQ(seen.mode, 0600u);
    EXPECT_EQ(run.directory.read("KEPT"), "OLD,\r\n") << "the leftover is removed, not written into";
    EXPECT_EQ(run.directory.listing(), "KEPT\nSMITH.APP\n");
}

TEST(SharedDirectory, AnApplicationFileLeftByAnotherUserIsReplacedByOneOfOurOwn) {
    NEEDS_ROOT_AND_ANOTHER_USER();
    Headless run;
    make_shared(run.directory);
    ASSERT_TRUE(as_other_user(run.directory.path, "umask 0; printf 'bait\\n' > SMITH.APP"));
    const FileStatus before = status_of(run.directory, "SMITH.APP");
    // The other user keeps a descriptor open, to read what root writes.
    const int held = ::openat(run.directory.fd, "SMITH.APP", O_RDONLY | O_CLOEXEC);
    const mode_t mask = ::umask(027);
    type_up_to_last_name(run);
    EXPECT_EQ(run.start(), keys_exhausted);
    ::umask(mask);
    const FileStatus after = status_of(run.directory, "SMITH.APP");
    EXPECT_EQ(after.owner, ::geteuid());
    EXPECT_EQ(after.mode, 0640u) << "the umask's mode, not the other user's";
    EXPECT_NE(after.inode, before.inode);
    char buffer[64] = {};
    EXPECT_EQ(::pread(held, buffer, sizeof buffer, 0), 5) << "the old file sees no answer";
    ::close(held);
    EXPECT_EQ(run.directory.read("SMITH.APP").substr(0, 22), "DOS NODE APPLICATION\r\n");
}

TEST(SharedDirectory, AFileSwappedInAsTheTemporaryFileIsNotReadBack) {
    TempDirectory elsewhere;
    elsewhere.write("TOPSECRT.KEY", "TOPSECRT.KEY,\r\n");
    Headless run;
    // As the temporary file is closed, another file takes its name (a hard
    // link to a secret, say).
    run.run->files.calls.close = [&](int fd) {
        const FileStatus temporary = status_of(run.directory, "ZARVO.TMP");
        struct stat open {};
        const bool is_temporary = ::fstat(fd, &open) == 0 && temporary.exists && open.st_ino == temporary.inode;
        const int result = ::close(fd);
        if (is_temporary && !run.directory.exists("SWAPPED")) {
            run.directory.write("SWAPPED", "");
            ::unlinkat(run.directory.fd, "ZARVO.TMP", 0);
            (void)!::linkat(elsewhere.fd, "TOPSECRT.KEY", run.directory.fd, "ZARVO.TMP", 0);
        }
        return result;
    };
    type_up_to_last_name(run);
    EXPECT_EQ(run.start(), Outcome::fatal_error);
    // The name is read back from the file written, which is then found gone.
    EXPECT_EQ(cells(run.screen(), 15, 1, 25), "Error 53 at pgm-ctr: 3067");
    EXPECT_EQ(run.directory.listing(), "SWAPPED\nZARVO.TMP\n") << "no file named after the swapped-in item";
    EXPECT_EQ(elsewhere.read("TOPSECRT.KEY"), "TOPSECRT.KEY,\r\n");
}

TEST(SharedDirectory, WhateverAppearsBesideTheTemporaryFileTheNameReadBackIsTheOneWritten) {
    // Another user acts the moment the temporary file is written and closed.
    struct Case {
        const char* name;
        std::function<void(TempDirectory&)> act;
        const char* report;  // empty: the run goes on with SMITH.APP
        const char* listing;
        const char* cause = "";
    };
    const Case cases[] = {
        {"other spellings of its name appear",
         [](TempDirectory& d) {
             d.write("zARVO.TMP", "NOTES,\r\n");
             d.write("ZaRvo.TmP", "NOTES,\r\n");
         },
         "", "NOTES\nSMITH.APP\nZaRvo.TmP\nzARVO.TMP\n"},
        {"it is written over in place",
         [](TempDirectory& d) {
             const int fd = ::openat(d.fd, "ZARVO.TMP", O_WRONLY | O_TRUNC | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "NOTES,\r\n", 8), 8);
             ::close(fd);
         },
         "Error 75 at pgm-ctr: 3064", "NOTES\nZARVO.TMP\n",
         "ZARVO.TMP was changed by another program while the program used it"},
        {"it is removed and a file takes its name, on its inode number if it can",
         [](TempDirectory& d) {
             struct stat ours {};
             ASSERT_EQ(::fstatat(d.fd, "ZARVO.TMP", &ours, 0), 0);
             ::unlinkat(d.fd, "ZARVO.TMP", 0);
             for (int i = 0; i < 200; ++i) {
                 d.write("ZARVO.TMP", "NOTES,\r\n");
                 struct stat now {};
                 if (::fstatat(d.fd, "ZARVO.TMP", &now, 0) == 0 && now.st_ino == ours.st_ino) break;
                 ::unlinkat(d.fd, "ZARVO.TMP", 0);
                 d.write("SPACER" + std::to_string(i), "");
             }
         },
         "Error 53 at pgm-ctr: 3067", nullptr, "ZARVO.TMP was removed by another program while the program used it"},
    };
    for (const Case& c : cases) {
        Headless run;
        run.directory.write("NOTES", "their notes");
        bool acted = false;
        run.run->files.calls.close = [&](int fd) {
            const FileStatus temporary = status_of(run.directory, "ZARVO.TMP");
            struct stat open {};
            const bool is_temporary = ::fstat(fd, &open) == 0 && temporary.exists && open.st_ino == temporary.inode;
            const int result = ::close(fd);
            if (is_temporary && !acted) {
                acted = true;
                c.act(run.directory);
            }
            return result;
        };
        type_up_to_last_name(run);
        const auto outcome = run.start();
        if (c.report[0] == '\0') {
            EXPECT_EQ(outcome, keys_exhausted) << c.name;
        } else {
            EXPECT_EQ(outcome, Outcome::fatal_error) << c.name;
            EXPECT_EQ(cells(run.screen(), 15, 1, 25), c.report) << c.name;
            EXPECT_EQ(run.run->failure_cause, c.cause) << c.name;
        }
        if (c.listing != nullptr) {
            EXPECT_EQ(run.directory.listing(), c.listing) << c.name;
        }
        EXPECT_EQ(run.directory.read("NOTES"), "their notes") << c.name;
        EXPECT_FALSE(run.directory.exists("NOTES.APP")) << c.name;
    }
}

TEST(SharedDirectory, ALockOnAnOldApplicationFileIsNamedForWhatHoldsIt) {
    // A copy of the program holds its file's lock alone; any other program
    // that locks the file (a reader, sharing) is named as such.
    const struct {
        int operation;
        const char* cause;
    } cases[] = {
        {LOCK_SH, "another program holds a lock on SMITH.APP"},
        {LOCK_EX, "SMITH.APP is being written by another copy of the program"},
    };
    for (const auto& c : cases) {
        Headless run;
        run.directory.write("SMITH.APP", "old\r\n");
        const int holder = ::openat(run.directory.fd, "SMITH.APP", O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(holder, c.operation), 0);
        type_up_to_last_name(run);
        EXPECT_EQ(run.start(), Outcome::fatal_error);
        EXPECT_EQ(cells(run.screen(), 15, 1, 25), "Error 70 at pgm-ctr: 3068");
        EXPECT_EQ(run.run->failure_cause, c.cause);
        EXPECT_EQ(run.directory.read("SMITH.APP"), "old\r\n");
        ::close(holder);
    }
}

TEST(SharedDirectory, AnInputFileIsReadNoFurtherThanTheLongestLine) {
    TempDirectory directory;
    const int fd = ::openat(directory.fd, "HUGE.TXT", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(::ftruncate(fd, 1L << 31), 0);  // 2 GiB, sparse
    ::close(fd);
    FileTable files;
    files.directory = directory.fd;
    file_open_input(files, 1, "huge.txt");
    EXPECT_EQ(files.files[1].content.size(), input_read_limit);
    // The longest last name still comes back whole.
    FileTable table;
    table.directory = directory.fd;
    Answers answers;
    answers[Answer::last_name] = Text(255, 'A');
    const Text name = create_application_file(table, answers, nullptr, pause_a_moment);
    EXPECT_EQ(name, Text(255, 'A') + Text(11, ' ') + ".APP");
    file_close_all(table);
    file_close_all(files);
}

TEST(SharedDirectory, ARacingUserNeverGetsTheirNameReadBackOrTheirFileWritten) {
    NEEDS_ROOT_AND_ANOTHER_USER();
    TempDirectory directory;
    make_shared(directory);
    ASSERT_TRUE(as_other_user(directory.path, "umask 0; printf 'mine\\n' > NOTES"));
    // The other user creates ZARVO.TMP with their name in it, writes it into
    // whatever is there and removes it again, as fast as a shell can.
    const pid_t racer =
        start_as_other_user(directory.path,
                            "umask 0; while :; do (set -C; printf 'NOTES,\\r\\n' > ZARVO.TMP) 2>/dev/null;"
                            " printf 'NOTES,' 2>/dev/null 1<> ZARVO.TMP; rm -f ZARVO.TMP 2>/dev/null; done");
    ASSERT_GT(racer, 0);
    int named = 0;
    int refused = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        FileTable files;
        files.directory = directory.fd;
        Answers answers;
        answers[Answer::last_name] = "Smith";
        try {
            const Text name = create_application_file(files, answers, nullptr, pause_a_moment);
            EXPECT_EQ(name, "Smith" + Text(9, ' ') + ".APP");
            ++named;
        } catch (const RunError& error) {
            EXPECT_TRUE(error.number == 75 || error.number == 53) << error.number << " " << error.cause;
            ++refused;
        }
        file_close_all(files);
        ::unlinkat(directory.fd, "SMITH.APP", 0);
    }
    ::kill(-racer, SIGKILL);
    ::waitpid(racer, nullptr, 0);
    ::usleep(20000);  // its last children end with it
    ::unlinkat(directory.fd, "ZARVO.TMP", 0);
    EXPECT_EQ(directory.read("NOTES"), "mine\n");
    EXPECT_FALSE(directory.exists("SMITH.APP"));
    EXPECT_EQ(named + refused, 300);
    std::printf("named %d, refused %d\n", named, refused);
}

TEST(SharedDirectory, WaitingForTheDirectorysLockIsAWaitTheRunCanLeave) {
    // When the naming would begin, on the run's own clock, with nothing in the way.
    Headless free;
    type_up_to_last_name(free);
    ASSERT_EQ(free.start(), keys_exhausted);
    const std::int64_t naming = free.host.virtual_now;
    const std::int64_t second = timer_hz;

    struct Case {
        std::string what;
        std::int64_t break_after;  // cycles after the naming began; -1: none
        std::optional<Outcome> outcome;
        std::int64_t ended_after;
    };
    const Case cases[] = {
        {"held throughout", -1, Outcome::fatal_error, 5 * second},
        {"Ctrl+Break a second into the wait", second, Outcome::break_request, second},
    };
    for (const Case& c : cases) {
        Headless run;
        // Another program holds the directory's lock the whole time.
        const int holder = ::open(run.directory.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        type_up_to_last_name(run);
        if (c.break_after >= 0) run.script.events.push_back({naming + c.break_after, {}, true});
        EXPECT_EQ(run.start(), c.outcome) << c.what;
        const double ended = static_cast<double>(run.host.virtual_now - naming) / timer_hz;
        EXPECT_NEAR(ended, static_cast<double>(c.ended_after) / timer_hz, 0.1) << c.what;
        EXPECT_EQ(run.directory.listing(), "") << c.what;
        if (c.outcome == Outcome::fatal_error) {
            EXPECT_EQ(cells(run.screen(), 15, 1, 25), "Error 70 at pgm-ctr: 3060");
            EXPECT_EQ(run.run->failure_cause, "another program holds a lock on the directory");
        }
        ::close(holder);
    }
}

TEST(SharedDirectory, AFileSystemWithoutLocksIsNotTakenForALockHeld) {
    // Some network and FUSE file systems refuse flock outright: nothing is
    // held there, so the run goes on at once; a lock really held still waits.
    struct Case {
        int error_code;
        Outcome outcome;
    };
    const Case cases[] = {{ENOLCK, Outcome::ended}, {EOPNOTSUPP, Outcome::ended}, {EWOULDBLOCK, Outcome::fatal_error}};
    Headless usual;
    type_worked_example(usual);
    usual.key("\r");
    ASSERT_EQ(usual.start(), Outcome::ended);
    for (const Case& c : cases) {
        Headless run;
        run.run->files.calls.lock = [&](int, int) {
            errno = c.error_code;
            return -1;
        };
        type_worked_example(run);
        run.key("\r");
        EXPECT_EQ(run.start(), c.outcome) << c.error_code;
        if (c.outcome == Outcome::ended) {
            EXPECT_EQ(run.directory.read("SMITH.APP"), worked_example_file()) << c.error_code;
            EXPECT_EQ(run.host.virtual_now, usual.host.virtual_now) << "no lock waits on the way";
        } else {
            EXPECT_EQ(cells(run.screen(), 15, 1, 25), "Error 70 at pgm-ctr: 3060");
        }
    }
}
