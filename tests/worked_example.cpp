/*
 * Supplies one filled-in form in two independent shapes: the keystrokes that enter it, grouped by
 * page, and the exact text expected from them. The typing routine starts the form and feeds a run
 * the first pages in order, so a test can stop partway or go to the end. Neither shape is computed
 * from the other, so a changed answer must be edited in both.
 */
#include "tests/worked_example.h"

namespace dodoveze::testing {

const std::vector<std::vector<std::string>>& worked_example_pages() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::vector<std::string>> pages = {
        {"Night Owl\r"},
        {"NEW\r"},
        {"013\r", "John\r", "Smith\r"},
        {"1234 Example Rd.\r", "\r", "070461", "Springfield\r"},
        {"IL\r", "10000\r"},
        {"2175550142", "The Night Owl BBS\r", "24 HOURS\r", "2\r"},
        {"1:2320/105\r", "\r", "n", "Y"},
        {"OwlBoard 2.1\r", "OwlMail 1.0\r", "OwlToss\r", "2175550199"},
        {"28.8 V.34\r", "19200\r", "\"V34,V42B\"\r", "ZIP\r", "none\r"},
        {"The friendliest board in town\r", "\"Files, doors and echo mail\"\r", "Open to everyone\r", "Call today!\r",
         "9/85\r"},
    };
    return pages;
}

void type_worked_example(Headless& run, int pages) {
    start_form(run);
    // The count must not exceed the ten pages, since the index is unchecked; zero or less types
    // nothing after the start.
    for (int page = 0; page < pages; ++page) {
        for (const std::string& answer : worked_example_pages()[static_cast<std::size_t>(page)])
            run.keys(answer);
    }
}

std::string worked_example_file() {
    // Typed 070461 appears here as 07-04-61, 2175550142 as 217-555-0142, and n as N; trailing
    // blanks, as after the 2, count too.
    const char* lines[] = {
        "DOS NODE APPLICATION",
        "SYSOP-FIRST:  John",
        "SYSOP-LAST:   Smith",
        "SYSOP ALIAS:  Night Owl",
        "022",
        "9999",
        "NETWORK-ID SYSTEM:          NEW",
        "SET NODE INFO:              013",
        "ADDRESS-1: 1234 Example Rd.",
        "ADDRESS-2: ",
        "DATE-OF-BIRTH: 07-04-61",
        "CITY: Springfield",
        "STATE: IL",
        "ZIP: 10000",
        "SYSOP-VOICE: 217-555-0142",
        "BBS-NAME: The Night Owl BBS",
        "BBS Hours: 24 HOURS",
        "NUMBER-OF-NODES:  2 ",
        "FIDO-NODE#: 1:2320/105",
        "ZArvoMAIL-NODE#: ",
        "HUB(Y/N): N",
        "Interest in being a HOST: Y",
        "BBS-SOFTWARE: OwlBoard 2.1",
        "Mailer Software: OwlMail 1.0",
        "Mail Tosser: OwlToss",
        "BBS-NUMBER: 217-555-0199",
        "MODEM-TYPE: 28.8 V.34",
        "Max Baud Rate: 19200",
        "Flags: V34,V42B",
        "Mail Compression: ZIP",
        "Internet Address: none",
        "D-1: The friendliest board in town",
        "D-2: Files, doors and echo mail",
        "D-3: Open to everyone",
        "D-4: Call today!",
        "DATE-BBS-STARTED: 9/85",
        "\360007",  // code 0xF0 (octal 360; an octal escape ends after three digits), then 007
        "Application created Using DODOVEZE.EXE From QUORVANTIS-PRESENTS",
        "{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}{@}",
    };
    std::string file;
    // Every line, the last included, ends in CR LF.
    for (const char* line : lines)
        file += std::string(line) + "\r\n";
    return file;
}

}  // namespace dodoveze::testing
