/*
 * Checks how a typed last name becomes an application file on disk, and what the user sees when
 * the file system refuses. Most tests type keys into a Headless run, call start(), then inspect
 * the outcome, the directory listing, the file's lines and the screen. Failures are produced by
 * replacing an entry of files.calls (open_at, write or close) before start(), usually with a
 * function that passes other calls on to the system. The TextFiles and ShortNames tests, and a few
 * others, leave the program out and call the file functions directly on a FileTable, where
 * error_number_of gives the number of the error raised.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <cstdio>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "appfile/application_file.h"
#include "appfile/short_names.h"
#include "tests/harness.h"
#include "tests/worked_example.h"

using namespace dodoveze;
using namespace dodoveze::testing;

namespace {

// The lines of a file, without their CR LF ends.
std::vector<std::string> lines_of(const std::string& file) {
    // A last line without CR LF is kept but marked, so "a\r\nb" gives "a" and "b<no line end>" and
    // cannot compare equal to a properly ended line. A file that ends in CR LF yields no extra
    // empty line, and an empty file yields no lines, so the size of the result counts the complete
    // lines.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.size()) {
        const std::size_t end = file.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(file.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::vector<std::string> example_lines() { return lines_of(worked_example_file()); }

// Pages 1 and 2 of the worked example, then page 3 with this last name.
void type_up_to_last_name(Headless& run, const Text& typed_last_name) {
    // The last name is passed on as typed, quotes included, so a case can hold a comma or leading
    // blanks.
    type_worked_example(run, 2);
    run.line("013").line("John").line(typed_last_name);
}

}  // namespace

TEST(ApplicationFile, NamedAfterTheLastNameThroughTheTemporaryFile) {
    struct Case {
        Text typed;
        std::string file;
        std::string line3;
    };
    const Case cases[] = {
        {"Smith", "SMITH.APP", "SYSOP-LAST:   Smith"},
        {"O'Neil", "O'NEIL.APP", "SYSOP-LAST:   O'Neil"},
        {"Williamson", "WILLIAMS.APP", "SYSOP-LAST:   Williamson"},
        {"Abcdefghijklmn", "ABCDEFGH.APP", "SYSOP-LAST:   Abcdefghijklmn"},
        {"Montgomery-Smith", "MONTGOME.APP", "SYSOP-LAST:   Montgomery-Smith"},
        {"smith", "SMITH.APP", "SYSOP-LAST:   smith"},
        {"\"Smith, Jr\"", "SMITH", "SYSOP-LAST:   Smith, Jr"},
        {"\"   Lee\"", "LEE.APP", "SYSOP-LAST:      Lee"},
        {"M\x81ller", "M\xC3\xBCLLER.APP", "SYSOP-LAST:   M\x81ller"},  // shown as ü in a listing
    };
    for (const Case& c : cases) {
        Headless run;
        type_up_to_last_name(run, c.typed);
        EXPECT_EQ(run.start(), keys_exhausted) << c.typed;
        EXPECT_EQ(run.directory.listing(), c.file + "\n") << c.typed;
        const auto lines = lines_of(run.directory.read(c.file));
        // An assertion rather than an expectation, because lines[2] below must exist. The eight
        // lines are those the program can write once the last name is known.
        ASSERT_EQ(lines.size(), 8u) << c.typed;
        EXPECT_EQ(lines[2], c.line3);
    }
}

// Calls create_application_file without the form around it, to see the temporary file while it
// still exists. The name fills a 14-column zone: "Smith" takes 5 columns, so 9 blanks come before
// ".APP". The returned name keeps these blanks; they disappear only in the name on disk.
TEST(ApplicationFile, TheTemporaryFileHoldsTheNameAndTheZoneBlanks) {
    FileTable files;
    TempDirectory directory;
    files.directory = directory.fd;
    Answers answers;
    answers[Answer::last_name] = "Smith";
    std::string temporary_content;
    int steps_seen = 0;
    // The callback is told the number of each step. By step 3 the temporary file's line can be
    // read from disk and the file is not yet deleted, which makes it the moment to take a copy.
    const Text name = create_application_file(
        files, answers,
        [&](int step) {
            steps_seen = step;
            if (step == 3) temporary_content = directory.read("ZARVO.TMP");
        },
        pause_a_moment);
    EXPECT_EQ(steps_seen, 8);
    EXPECT_EQ(temporary_content, "Smith" + std::string(9, ' ') + ".APP\r\n");
    EXPECT_EQ(name, "Smith" + std::string(9, ' ') + ".APP");
    EXPECT_EQ(directory.listing(), "SMITH.APP\n");
    file_close_all(files);
}

TEST(ApplicationFile, RefusedNamesLeaveNoApplicationFile) {
    struct Case {
        Text typed;
        int error;
        int step;
    };
    // A wildcard is a bad name (64), while a path separator of either kind is refused as a path
    // (75). Both are found at step 8, when the application file is to be opened, so the temporary
    // file has already come and gone.
    const Case cases[] = {
        {"Sm*th", 64, 8}, {"Wh?", 64, 8}, {"../escape", 75, 8}, {"a/b", 75, 8}, {"back\\slash", 75, 8}};
    for (const Case& c : cases) {
        Headless run;
        type_up_to_last_name(run, c.typed);
        EXPECT_EQ(run.start(), Outcome::fatal_error) << c.typed;
        EXPECT_EQ(run.directory.listing(), "") << c.typed;  // the temporary file is gone, nothing else made
        // The counter in the report is 3060 plus the step of create_application_file, so step 8
        // shows as 3068.
        const std::string report = "Error " + std::to_string(c.error) + " at pgm-ctr: " + std::to_string(3060 + c.step);
        // One cell more than the report is compared, and it must be blank: otherwise a longer
        // counter that starts with the same digits would pass.
        EXPECT_EQ(cells(run.screen(), 15, 1, static_cast<int>(report.size()) + 1), report + " ") << c.typed;
    }
}

TEST(ApplicationFile, ALeftoverTemporaryFileIsOverwrittenAndDeleted) {
    Headless run;
    // Were the new line appended to this content, the first item read back would be "Stale", and
    // the listing would show a file of that name.
    run.directory.write("ZARVO.TMP", "Stale, \"old\" content\r\nmore\r\n");
    type_up_to_last_name(run, "Smith");
    EXPECT_EQ(run.start(), keys_exhausted);
    EXPECT_EQ(run.directory.listing(), "SMITH.APP\n");
}

TEST(ApplicationFile, AnExistingFileOfTheSameNameInAnyCaseIsReplaced) {
    Headless run;
    // The entry on disk keeps its small letters although the program asks for SMITH.APP, so the
    // lookup has to ignore case; otherwise the listing would show two files. Comparing the whole
    // content afterwards finds any x left from the old file.
    run.directory.write("smith.app", std::string(5000, 'x'));
    type_worked_example(run);
    run.key("\r");
    EXPECT_EQ(run.start(), Outcome::ended);
    EXPECT_EQ(run.directory.listing(), "smith.app\n");
    EXPECT_TRUE(run.directory.read("smith.app") == worked_example_file());

    // This run stops right after the last name. Only eight lines remain of a complete old file, so
    // the old content goes when the file is opened, not when the form is finished.
    Headless again;
    again.directory.write("SMITH.APP", worked_example_file());
    type_worked_example(again, 2);
    again.line("013").line("Jane").line("Smith");
    EXPECT_EQ(again.start(), keys_exhausted);
    EXPECT_EQ(lines_of(again.directory.read("SMITH.APP")).size(), 8u);
}

TEST(ApplicationFile, EveryLineIsOnDiskAsSoonAsItsAnswerIsGiven) {
    // Stopped by Ctrl+Break while the board's name is typed: lines 1 to 15.
    Headless run;
    type_worked_example(run, 5);
    // The telephone number is sent without Enter: its question ends by itself at the tenth digit.
    // The board's name is left unfinished, so its line must not be in the file.
    run.keys("2175550142").keys("The Ni").ctrl_break();
    EXPECT_EQ(run.start(), Outcome::break_request);
    const auto lines = lines_of(run.directory.read("SMITH.APP"));
    const auto expected = example_lines();
    // The size is asserted first because the loop indexes 15 lines.
    ASSERT_EQ(lines.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(lines[i], expected[i]);
    EXPECT_EQ(cells(run.screen(), 15, 3, 8), "? The Ni");  // the screen as it was

    Headless early;  // pages 1 to 3 write nothing until the last name
    type_worked_example(early, 1);
    early.keys("NE").ctrl_break();
    EXPECT_EQ(early.start(), Outcome::break_request);
    EXPECT_EQ(early.directory.listing(), "");
}

TEST(ApplicationFile, AnswerLineEdgeCases) {
    struct Case {
        Text nodes_typed;
        std::string line18;
    };
    // A number is written with a blank or a minus sign before it and a blank after it, hence " 0 "
    // and "-7 ". Enter alone counts as 0, 3.5 is rounded to 4, and 32767 is the largest value a
    // signed 16-bit integer holds.
    const Case cases[] = {{"\r", "NUMBER-OF-NODES:  0 "},
                          {"-7\r", "NUMBER-OF-NODES: -7 "},
                          {"32767\r", "NUMBER-OF-NODES:  32767 "},
                          {"3.5\r", "NUMBER-OF-NODES:  4 "}};
    for (const Case& c : cases) {
        Headless run;
        type_worked_example(run, 3);
        // The second address line starts with a quote, so the next quote ends the answer: of "a,
        // ""b" and what follows only a, and its blank are kept. A doubled quote does not stand for
        // a quote inside the text.
        run.line(Text(255, 'L')).line("\"a, \"\"b\" \tc").keys("070461").line("").line("").line("");
        run.keys("2175550142").line("").line("").keys(c.nodes_typed);
        EXPECT_EQ(run.start(), keys_exhausted);
        const auto lines = lines_of(run.directory.read("SMITH.APP"));
        ASSERT_EQ(lines.size(), 18u);
        EXPECT_EQ(lines[8], "ADDRESS-1: " + std::string(255, 'L'));
        EXPECT_EQ(lines[9], "ADDRESS-2: a, ");
        EXPECT_EQ(lines[11], "CITY: ");
        EXPECT_EQ(lines[17], c.line18);
    }
    Headless codes;
    type_worked_example(codes, 3);
    // Without quotes a comma ends the answer, and the rest of the line is dropped; the tab and the
    // control code before it are kept as typed. With quotes the comma belongs to the answer.
    codes.line("tab\there\x01,comma").line("\"x,y\"");
    EXPECT_EQ(codes.start(), keys_exhausted);
    const auto lines = lines_of(codes.directory.read("SMITH.APP"));
    EXPECT_EQ(lines[8], "ADDRESS-1: tab\there\x01");
    EXPECT_EQ(lines[9], "ADDRESS-2: x,y");
}

TEST(ApplicationFile, TooManyNodesIsError6AndTheFileKeepsItsLines) {
    Headless run;
    type_worked_example(run, 5);
    run.keys("2175550142").line("BBS").line("24").line("40000");
    EXPECT_EQ(run.start(), Outcome::fatal_error);
    EXPECT_EQ(lines_of(run.directory.read("SMITH.APP")).size(), 17u);
    EXPECT_EQ(cells(run.screen(), 21, 1, 23), "Error 6 at pgm-ctr: 609");
}

TEST(ApplicationFile, AFailingFileSystemGivesTheRightNumberAndKeepsWhatWasWritten) {
    struct Case {
        int fail_at_write;
        int error_code;
        int expected_number;
    };
    // Writes: 5 for the temporary file's line, then the items of the application file.
    const Case cases[] = {{5 + 3, ENOSPC, 61}, {5 + 30, EIO, 72}, {5 + 40, EDQUOT, 61}, {5 + 2, EBADF, 51}};
    for (const Case& c : cases) {
        Headless run;
        int writes = 0;
        run.run->files.calls.write = [&](int fd, const void* data, std::size_t length) -> ssize_t {
            // Only this one write fails and later ones go through. A program that carried on after
            // the error would leave a gap, and the file would no longer be a beginning of the
            // worked example.
            if (++writes == c.fail_at_write) {
                errno = c.error_code;
                return -1;
            }
            return ::write(fd, data, length);
        };
        type_worked_example(run);
        run.key("\r");
        EXPECT_EQ(run.start(), Outcome::fatal_error);
        const std::string file = run.directory.read("SMITH.APP");
        EXPECT_EQ(worked_example_file().substr(0, file.size()), file) << "what was written stays";
        EXPECT_LT(file.size(), worked_example_file().size());
        const Text report = "Error " + std::to_string(c.expected_number) + " at pgm-ctr: ";
        // The failure can fall on different pages, so the report's row is not fixed. It must still
        // start at the first column, which is why find() is compared with 0.
        bool found = false;
        for (int r = 1; r <= 25; ++r)
            found = found || row_text(run.screen(), r).find(report) == 0;
        EXPECT_TRUE(found) << c.expected_number;
    }
}

TEST(ApplicationFile, AFailureReportedOnlyAtCloseEndsTheRunWithItsReport) {
    // Network file systems and quotas may report a lost write only when the
    // file is closed. A close interrupted by a signal has closed the file and
    // lost nothing: the run completes.
    struct Case {
        int error_code;
        int expected_number;  // 0: the run completes
    };
    const Case cases[] = {{EIO, 72}, {EDQUOT, 61}, {ENOSPC, 61}, {EINTR, 0}};
    for (const Case& c : cases) {
        Headless run;
        run.run->files.calls.close = [&](int fd) {
            char path[64];
            char target[4096] = {};
            // The descriptor is turned back into a path through /proc, which has to happen before
            // the close, while the link still exists. readlink adds no terminating zero; the
            // cleared buffer and the length of one less provide it.
            std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
            const bool application = ::readlink(path, target, sizeof target - 1) > 0 &&
                                     std::string(target).find("SMITH.APP") != std::string::npos;
            ::close(fd);
            // Closing ZARVO.TMP succeeds as usual, so the failure hits the application file alone.
            // The descriptor is really closed before the error is returned, so none is left open
            // by the test.
            if (!application) return 0;
            errno = c.error_code;
            return -1;
        };
        type_worked_example(run);
        run.key("\r");
        EXPECT_EQ(run.start(), c.expected_number == 0 ? Outcome::ended : Outcome::fatal_error) << c.error_code;
        EXPECT_EQ(run.directory.read("SMITH.APP"), worked_example_file()) << "everything was written before";
        bool found = false;
        const Text report = "Error " + std::to_string(c.expected_number) + " at pgm-ctr: ";
        // When the run is to complete, a report of any number counts as found and fails the test;
        // otherwise the exact number is looked for.
        for (int r = 1; r <= 25; ++r)
            found = found || row_text(run.screen(), r).find(c.expected_number == 0 ? "Error " : report) == 0;
        EXPECT_EQ(found, c.expected_number != 0) << c.error_code;
    }
}

TEST(ApplicationFile, AShortWriteIsCompletedAndAWriteOfNothingIsError61) {
    FileTable files;
    TempDirectory directory;
    files.directory = directory.fd;
    // The system may write less than it was asked to. Here "hello" needs five calls, each one
    // going on from where the last stopped; without that loop the file would hold only "h".
    files.calls.write = [](int fd, const void* data, std::size_t length) -> ssize_t {
        return ::write(fd, data, length > 1 ? 1 : length);  // one byte at a time
    };
    file_open_output(files, 2, "a.txt");
    file_print_text(files, 2, "hello");
    file_close(files, 2);
    EXPECT_EQ(directory.read("A.TXT"), "hello");

    // A write that returns 0 sets no errno and makes no progress, so repeating it would never end.
    // It is treated like a full disk, error 61.
    files.calls.write = [](int, const void*, std::size_t) -> ssize_t { return 0; };
    file_open_output(files, 2, "b.txt");
    EXPECT_EQ(error_number_of([&] { file_print_text(files, 2, "x"); }), 61);
    file_close_all(files);
}

TEST(ApplicationFile, OpenFailuresByReason) {
    struct Case {
        int error_code;
        int number;
    };
    // Several causes share a number, for example EACCES, EPERM, EISDIR and ELOOP all give 75.
    // Every open fails, so the run ends at its first one, the temporary file's at step 1, which
    // gives counter 3061.
    const Case cases[] = {{EROFS, 70},   {EACCES, 75}, {ENOENT, 53}, {ENOTDIR, 76}, {EMFILE, 67},
                          {ENFILE, 67},  {ENXIO, 71},  {ENODEV, 71}, {ENOMEM, 7},   {EISDIR, 75},
                          {ETXTBSY, 70}, {EBUSY, 70},  {ELOOP, 75},  {ENOSPC, 61},  {EDQUOT, 61},
                          {EIO, 72},     {EBADF, 51},  {EINVAL, 51}, {EPERM, 75}};
    for (const Case& c : cases) {
        Headless run;
        run.run->files.calls.open_at = [&](int, const char*, int, mode_t) {
            errno = c.error_code;
            return -1;
        };
        type_up_to_last_name(run, "Smith");
        EXPECT_EQ(run.start(), Outcome::fatal_error);
        const std::string report = "Error " + std::to_string(c.number) + " at pgm-ctr: 3061";
        EXPECT_EQ(cells(run.screen(), 15, 1, static_cast<int>(report.size())), report) << c.error_code;
        EXPECT_EQ(run.directory.listing(), "");
        // What the user can mend is named.
        if (c.error_code == EACCES || c.error_code == EPERM || c.error_code == EROFS) {
            // The wording of the cause ends with the system's own text, so it is built with
            // strerror here instead of being spelled out.
            EXPECT_EQ(run.run->failure_cause, "ZARVO.TMP cannot be created in this directory (" +
                                                  std::string(std::strerror(c.error_code)) + ")");
        }
    }
}

TEST(TextFiles, ReadingItems) {
    struct Case {
        std::string content;
        std::vector<std::string> items;
        int error_after;
    };
    // An unquoted item ends at a comma, at CR LF or at the end of the file; leading blanks are
    // skipped, and a tab or a lone line feed inside it is dropped, so "a\tb\nc" reads as abc.
    // After a closing quote, blanks, tabs and line feeds up to the comma are passed over. The byte
    // 1A hex ends the file even if more follows. Reading past the last item gives 62, also when
    // only blanks are left.
    const std::vector<Case> cases = {
        {"Smith         .APP\r\n", {"Smith         .APP"}, 62},
        {"Smith, Jr         .APP\r\n", {"Smith", "Jr         .APP"}, 62},
        {"   Lee          .APP\r\n", {"Lee          .APP"}, 62},
        {"a\tb\nc,d\r\ne", {"abc", "d", "e"}, 62},
        {"\"quoted, item\"  \t\n,next\r\n", {"quoted, item", "next"}, 62},
        {"\"unclosed", {"unclosed"}, 62},
        {"x\x1Ay", {"x"}, 62},
        {"", {}, 62},
        {"   ", {}, 62},
    };
    for (const Case& c : cases) {
        TempDirectory directory;
        directory.write("IN.TXT", c.content);
        FileTable files;
        files.directory = directory.fd;
        // The name has small letters and a trailing blank, yet finds IN.TXT.
        file_open_input(files, 1, "in.txt ");
        for (const std::string& item : c.items)
            EXPECT_EQ(file_read_item(files, 1), item) << c.content;
        EXPECT_EQ(error_number_of([&] { file_read_item(files, 1); }), c.error_after) << c.content;
        file_close_all(files);
    }
}

TEST(TextFiles, ZoneTabAndNumbers) {
    TempDirectory directory;
    FileTable files;
    files.directory = directory.fd;
    file_open_output(files, 2, "t.txt");
    // Zones are 14 columns wide. From column 0 the tab writes 14 blanks; "abc" then ends at column
    // 17, and 11 more blanks reach 28. On the second line the 250 letters are followed by 2
    // blanks, up to 252, which is 18 times 14.
    file_print_zone_tab(files, 2);  // at column 0: a full zone
    file_print_text(files, 2, "abc");
    file_print_zone_tab(files, 2);
    file_print_number(files, 2, 0);
    file_print_number(files, 2, -32768);
    file_end_line(files, 2);
    file_print_text(files, 2, std::string(250, 'q'));
    file_print_zone_tab(files, 2);  // never ends the line
    file_print_text(files, 2, "!");
    file_close(files, 2);
    file_close(files, 2);  // closing what is not open does nothing
    EXPECT_EQ(directory.read("T.TXT"), std::string(14, ' ') + "abc" + std::string(11, ' ') + " 0 -32768 \r\n" +
                                           std::string(250, 'q') + std::string(2, ' ') + "!");
    // The channel was closed above, so printing to it gives 52. The input file and the file to
    // delete do not exist (53), and an empty name is refused with 64.
    EXPECT_EQ(error_number_of([&] { file_print_text(files, 2, "x"); }), 52);
    EXPECT_EQ(error_number_of([&] { file_open_input(files, 1, "missing"); }), 53);
    EXPECT_EQ(error_number_of([&] { file_delete(files, "missing"); }), 53);
    EXPECT_EQ(error_number_of([&] { file_open_output(files, 2, ""); }), 64);
}

TEST(ShortNames, ResolveAsOnAShortNameFileSystem) {
    struct Case {
        Text name;
        Text short_form;
    };
    // Blanks are removed at the end of each part, then the base is cut to eight characters and the
    // extension to three. "WILLIAMSON    .APP" loses its four blanks and then "ON". A blank inside
    // a part stays, as in "A B.C".
    const Case cases[] = {
        {"SMITH         .APP", "SMITH.APP"},
        {"WILLIAMSON    .APP", "WILLIAMS.APP"},
        {"ZARVO.TMP ", "ZARVO.TMP"},
        {"SMITH", "SMITH"},
        {".APP", ".APP"},
        {"A.B.C", "A.B.C"},
        {"NAME.LONGER", "NAME.LON"},
        {"A B.C", "A B.C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(short_name(c.name), c.short_form) << c.name;
    // Names that are empty, made only of dots and blanks, or that hold a separator or a zero byte
    // have no host name. The last one is built with an explicit length, because the zero byte
    // would otherwise end the text after "A".
    for (const Text& bad : std::vector<Text>{"", "   .", ".", "..", "A/B.APP", "..\\X", Text("A\0B", 3)}) {
        EXPECT_EQ(error_number_of([&] { resolve_host_name(FileTable{}, bad); }), 75) << bad;
    }
}

TEST(ApplicationFile, TheDirectoryRemovedUnderTheProgram) {
    Headless run;
    const std::string path = run.directory.path;
    // The directory is still empty at the first open, so rmdir succeeds. The program's descriptor
    // stays valid, but nothing can be created through it any more, and openat fails with ENOENT,
    // reported as 53.
    run.run->files.calls.open_at = [&](int directory, const char* name, int flags, mode_t mode) {
        ::rmdir(path.c_str());
        return ::openat(directory, name, flags, mode);
    };
    type_up_to_last_name(run, "Smith");
    EXPECT_EQ(run.start(), Outcome::fatal_error);
    EXPECT_EQ(cells(run.screen(), 15, 1, 25), "Error 53 at pgm-ctr: 3061");
}

TEST(ApplicationFile, AnApplicationFileThatCannotBeWrittenToLeavesNone) {
    Headless run;
    run.run->files.calls.open_at = [](int directory, const char* name, int flags, mode_t mode) {
        // The hook sees the resolved name, without zone blanks, so a plain comparison picks out
        // the application file. The temporary file opens normally and is deleted again before step
        // 8 fails.
        if (std::string(name) == "SMITH.APP") {
            errno = EROFS;
            return -1;
        }
        return ::openat(directory, name, flags, mode);
    };
    type_up_to_last_name(run, "Smith");
    EXPECT_EQ(run.start(), Outcome::fatal_error);
    EXPECT_EQ(cells(run.screen(), 15, 1, 25), "Error 70 at pgm-ctr: 3068");
    EXPECT_EQ(run.directory.listing(), "");
}

namespace {

// The fatal report's number and counter on row 15, or "" when there is none.
std::string report_of(Headless& run) {
    // rfind with position 0 tests only the beginning of the row. The report has single blanks
    // between its words, so the first double blank marks its end.
    const Text row = row_text(run.screen(), 15);
    return row.rfind("Error ", 0) == 0 ? row.substr(0, row.find("  ")) : "";
}

}  // namespace

TEST(ApplicationFile, OnlyRegularFilesInTheDirectoryAreOpened) {
    TempDirectory outside;
    outside.write("KEEP.TXT", "not yours\n");
    struct Case {
        std::string what;
        std::function<void(const std::string& directory)> make;
        std::string report;
        std::string listing;
    };
    // Everything but a regular file is refused with 75, and what stood in the way stays in the
    // listing. Opening a FIFO for writing normally waits for a reader, so a program that did so
    // would hang here. A hard link is a regular file, so that case expects no report, but the text
    // outside must remain.
    const std::vector<Case> cases = {
        {"a FIFO as ZARVO.TMP", [](const std::string& d) { ::mkfifo((d + "/ZARVO.TMP").c_str(), 0644); },
         "Error 75 at pgm-ctr: 3061", "ZARVO.TMP\n"},
        {"a directory as ZARVO.TMP", [](const std::string& d) { ::mkdir((d + "/ZARVO.TMP").c_str(), 0755); },
         "Error 75 at pgm-ctr: 3061", "ZARVO.TMP\n"},
        {"a FIFO as SMITH.APP", [](const std::string& d) { ::mkfifo((d + "/SMITH.APP").c_str(), 0644); },
         "Error 75 at pgm-ctr: 3068", "SMITH.APP\n"},
        {"a link to a file outside as SMITH.APP",
         [&](const std::string& d) {
             (void)!::symlink((outside.path + "/KEEP.TXT").c_str(), (d + "/SMITH.APP").c_str());
         },
         "Error 75 at pgm-ctr: 3068", "SMITH.APP\n"},
        {"a hard link to a file outside as SMITH.APP",
         [&](const std::string& d) { (void)!::link((outside.path + "/KEEP.TXT").c_str(), (d + "/SMITH.APP").c_str()); },
         "", "SMITH.APP\n"},
    };
    for (const Case& c : cases) {
        Headless run;
        c.make(run.directory.path);
        type_up_to_last_name(run, "Smith");
        // The outcome is not compared, because it differs: the refused cases end in a fatal error,
        // the hard link case when the keys run out. The report tells them apart.
        run.start();
        EXPECT_EQ(report_of(run), c.report) << c.what;
        EXPECT_EQ(run.directory.listing(), c.listing) << c.what;
        EXPECT_EQ(outside.read("KEEP.TXT"), "not yours\n") << c.what << ": the file outside is never written";
    }
    // The hard-linked name was given a file of its own.
    Headless run;
    (void)!::link((outside.path + "/KEEP.TXT").c_str(), (run.directory.path + "/SMITH.APP").c_str());
    type_up_to_last_name(run, "Smith");
    run.start();
    EXPECT_EQ(lines_of(run.directory.read("SMITH.APP")).size(), 8u);
}

TEST(ApplicationFile, AnEmptyLastNameMakesNoHiddenFile) {
    Headless run;
    // The temporary line is then 14 blanks and ".APP". Reading it back skips the blanks and leaves
    // ".APP", which on Linux would be a hidden file; step 8 refuses it with 64.
    type_up_to_last_name(run, "");
    EXPECT_EQ(run.start(), Outcome::fatal_error);
    EXPECT_EQ(report_of(run), "Error 64 at pgm-ctr: 3068");
    EXPECT_EQ(run.directory.listing(), "");
}

TEST(ApplicationFile, AFileGoneBeforeTheEndIsReportedNotCompleted) {
    // Each happens as the program writes the DATE-BBS-STARTED line.
    struct Case {
        std::string what;
        std::function<void(const std::string& directory)> change;
    };
    // In each case the open descriptor still accepts writes, so no write fails and the loss shows
    // only when the name is looked up again. In the last case the first file keeps a link through
    // KEPT, so counting its links is not enough: the file under the name has to be compared with
    // the open one.
    const Case cases[] = {
        {"the file deleted", [](const std::string& directory) { ::unlink((directory + "/SMITH.APP").c_str()); }},
        {"the directory removed",
         [](const std::string& directory) {
             ::unlink((directory + "/SMITH.APP").c_str());
             ::rmdir(directory.c_str());
         }},
        {"another file renamed over it, the first kept under a second name",
         [](const std::string& directory) {
             EXPECT_EQ(::link((directory + "/SMITH.APP").c_str(), (directory + "/KEPT").c_str()), 0);
             const int fd = ::open((directory + "/OTHER").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
             ::close(fd);
             ::rename((directory + "/OTHER").c_str(), (directory + "/SMITH.APP").c_str());
         }},
    };
    for (const Case& c : cases) {
        Headless run;
        const std::string directory = run.directory.path;
        run.run->files.calls.write = [&](int fd, const void* data, std::size_t length) -> ssize_t {
            // The data has no terminating zero, so the string is built with its length. The change
            // is made before the line itself is written.
            if (std::string(static_cast<const char*>(data), length).rfind("DATE-BBS-STARTED", 0) == 0) {
                c.change(directory);
            }
            return ::write(fd, data, length);
        };
        type_worked_example(run, 10);
        EXPECT_EQ(run.start(), Outcome::fatal_error) << c.what;
        std::string screen;
        // The whole screen is collected so that a failed expectation can print it, and so that
        // "Completed" is ruled out on every row.
        for (int row = 1; row <= 25; ++row)
            screen += row_text(run.screen(), row) + "\n";
        EXPECT_NE(screen.find("Error 53 at pgm-ctr: "), std::string::npos) << c.what << screen;
        EXPECT_EQ(screen.find("Completed"), std::string::npos) << c.what;
    }
}

TEST(ApplicationFile, AFileChangedBehindTheProgramsBackIsReportedNotCompleted) {
    // Each change comes as the program writes a line that starts so (after
    // that write, for the last line of all).
    struct Case {
        std::string what;
        std::string line;
        std::function<void(const std::string& path)> change;
    };
    // The cases differ in what gives the change away. Two bytes written at offset 40 leave the
    // size as it was, so only the content shows it; the added line leaves the program's own bytes
    // intact and makes the file longer.
    const Case cases[] = {
        {"cut short", "FIDO-NODE#", [](const std::string& path) { (void)!::truncate(path.c_str(), 0); }},
        {"written over in the middle", "FIDO-NODE#",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
             (void)!::pwrite(fd, "XX", 2, 40);
             ::close(fd);
         }},
        {"added to", "{@}",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             (void)!::write(fd, "more\r\n", 6);
             ::close(fd);
         }},
    };
    for (const Case& c : cases) {
        Headless run;
        const std::string path = run.directory.path + "/SMITH.APP";
        bool changed = false;
        // Another program changes the file behind the program's back.
        run.run->files.calls.write = [&](int fd, const void* data, std::size_t length) -> ssize_t {
            // The change is made once, at the first write that starts with the case's text. For
            // "{@}" it follows the write, so that the added line comes after everything the
            // program wrote.
            const bool now = !changed && std::string(static_cast<const char*>(data), length).rfind(c.line, 0) == 0;
            if (now && c.line != "{@}") c.change(path);
            const ssize_t written = ::write(fd, data, length);
            if (now && c.line == "{@}") c.change(path);
            changed = changed || now;
            return written;
        };
        type_worked_example(run, 10);
        EXPECT_EQ(run.start(), Outcome::fatal_error) << c.what;
        // Without this check a case whose line was never written would not be noticed as such.
        EXPECT_TRUE(changed);
        std::string screen;
        for (int row = 1; row <= 25; ++row)
            screen += row_text(run.screen(), row) + "\n";
        // Only the first two digits of the counter are compared.
        EXPECT_NE(screen.find("Error 72 at pgm-ctr: 10"), std::string::npos) << c.what << screen;
        EXPECT_EQ(screen.find("Completed"), std::string::npos) << c.what;
        EXPECT_EQ(run.run->failure_cause, "SMITH.APP was changed by another program while the form was being filled in")
            << c.what;
    }
}
