#include "appfile/application_file.h"

#include <optional>

namespace dodoveze {

namespace {

enum class Layout {
    fixed,  // the label alone
    zone_tab,  // label, zone tab, answer
    joined,  // label and answer with nothing between
    number,  // label and the node count in the number format
};

struct FileLine {
    Layout layout;
    const char* label;
    std::optional<Answer> answer{};  // none for a fixed line
};

// Lines 1 to 8 (written together once the last name is known), then one line
// per later answer in the order they are asked. The trailer follows them.
constexpr FileLine opening_lines[] = {
    {Layout::fixed, "DOS NODE APPLICATION"},
    {Layout::zone_tab, "SYSOP-FIRST:", Answer::first_name},
    {Layout::zone_tab, "SYSOP-LAST:", Answer::last_name},
    {Layout::zone_tab, "SYSOP ALIAS:", Answer::alias},
    // Two fixed lines the application's reader expects just so; no answer
    // goes into them.
    {Layout::fixed, "022"},
    {Layout::fixed, "9999"},
    {Layout::zone_tab, "NETWORK-ID SYSTEM:", Answer::node_id},
    {Layout::zone_tab, "SET NODE INFO:", Answer::hub_id},
};

constexpr FileLine answer_lines[] = {
    {Layout::joined, "ADDRESS-1: ", Answer::address1},
    {Layout::joined, "ADDRESS-2: ", Answer::address2},
    {Layout::joined, "DATE-OF-BIRTH: ", Answer::birth_date},
    {Layout::joined, "CITY: ", Answer::city},
    {Layout::joined, "STATE: ", Answer::state},
    {Layout::joined, "ZIP: ", Answer::zip},
    {Layout::joined, "SYSOP-VOICE: ", Answer::voice_phone},
    {Layout::joined, "BBS-NAME: ", Answer::bbs_name},
    {Layout::joined, "BBS Hours: ", Answer::bbs_hours},
    {Layout::number, "NUMBER-OF-NODES: ", Answer::node_count},
    {Layout::joined, "FIDO-NODE#: ", Answer::fido_node},
    {Layout::joined, "ZArvoMAIL-NODE#: ", Answer::net_node},
    {Layout::joined, "HUB(Y/N): ", Answer::is_hub},
    {Layout::joined, "Interest in being a HOST: ", Answer::host_interest},
    {Layout::joined, "BBS-SOFTWARE: ", Answer::bbs_software},
    {Layout::joined, "Mailer Software: ", Answer::mailer},
    {Layout::joined, "Mail Tosser: ", Answer::tosser},
    {Layout::joined, "BBS-NUMBER: ", Answer::bbs_phone},
    {Layout::joined, "MODEM-TYPE: ", Answer::modem_type},
    {Layout::joined, "Max Baud Rate: ", Answer::max_baud},
    {Layout::joined, "Flags: ", Answer::flags},
    {Layout::joined, "Mail Compression: ", Answer::compression},
    {Layout::joined, "Internet Address: ", Answer::internet_address},
    {Layout::joined, "D-1: ", Answer::ad_line1},
    {Layout::joined, "D-2: ", Answer::ad_line2},
    {Layout::joined, "D-3: ", Answer::ad_line3},
    {Layout::joined, "D-4: ", Answer::ad_line4},
    {Layout::joined, "DATE-BBS-STARTED: ", Answer::date_started},
};

void write_line(FileTable& files, const Answers& answers, const FileLine& line) {
    file_print_text(files, application_file, line.label);
    switch (line.layout) {
        case Layout::fixed: break;
        case Layout::zone_tab:
            file_print_zone_tab(files, application_file);
            file_print_text(files, application_file, answers[*line.answer]);
            break;
        case Layout::joined: file_print_text(files, application_file, answers[*line.answer]); break;
        case Layout::number: file_print_number(files, application_file, answers.node_count); break;
    }
    file_end_line(files, application_file);
}

const FileLine* answer_line(Answer answer) {
    for (const FileLine& line : answer_lines) {
        if (line.answer == answer) return &line;
    }
    return nullptr;
}

}  // namespace

bool has_answer_line(Answer answer) { return answer_line(answer) != nullptr; }

Text create_application_file(FileTable& files, const Answers& answers, const std::function<void(int)>& on_step,
                             const std::function<void()>& pause) {
    auto step = [&](int number) {
        if (on_step) on_step(number);
    };
    // Copies in the same directory take turns: none sees another's ZARVO.TMP.
    const DirectoryLock lock(files, pause);
    step(1);
    file_open_output(files, temporary_file, "ZARVO.TMP");
    step(2);
    file_print_text(files, temporary_file, answers[Answer::last_name]);
    file_print_zone_tab(files, temporary_file);
    file_print_text(files, temporary_file, ".APP");
    file_end_line(files, temporary_file);
    step(3);
    file_close(files, temporary_file);
    // The name comes back as one item of the line, so a comma or leading
    // blanks in the last name shape it the way the read of an item does.
    step(4);
    file_open_input(files, temporary_file, "ZARVO.TMP ");
    step(5);
    const Text app_file_name = file_read_item(files, temporary_file);
    step(6);
    file_close(files, temporary_file);
    step(7);
    file_delete(files, "ZARVO.TMP");
    step(8);
    file_open_output(files, application_file, app_file_name);
    return app_file_name;
}

void write_opening_lines(FileTable& files, const Answers& answers) {
    for (const FileLine& line : opening_lines)
        write_line(files, answers, line);
}

void append_answer_line(FileTable& files, const Answers& answers, Answer answer) {
    if (const FileLine* line = answer_line(answer)) write_line(files, answers, *line);
}

void write_trailer_lines(FileTable& files) {
    // Code 240 (a triple bar) and then 007: written apart, or the hex
    // escape would take the digits in.
    file_print_text(files, application_file,
                    "\xF0"
                    "007");
    file_end_line(files, application_file);
    file_print_text(files, application_file, "Application created Using DODOVEZE.EXE From QUORVANTIS-PRESENTS");
    file_end_line(files, application_file);
    Text braces;
    for (int i = 0; i < 25; ++i)
        braces += "{@}";
    file_print_text(files, application_file, braces);
    file_end_line(files, application_file);
}

}  // namespace dodoveze
