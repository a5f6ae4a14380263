// The program flow: the title, the eligibility question, the ten pages with
// the file steps between their answers, the completion screen and the tune.
//
// The number after "at pgm-ctr:" in a fatal report names the failing step:
//   1 to 15            the steps of the run outside the pages (RunStep);
//   page*1000 + i*10   row i (from 1) of that page's question table;
//   + 1                the row's answer line in the application file;
//   + 1 to 8, + 9      after the last name: the steps of naming and creating
//                      the application file, then its opening lines;
//   + 2, + 3           after the date started: the trailer lines, the close.
#include "appfile/application_file.h"
#include "screens/completion.h"
#include "screens/page_header.h"
#include "screens/title.h"
#include "script/entries.h"
#include "script/questions.h"
#include "script/run.h"
#include "tune/player.h"

namespace dodoveze {

namespace {

constexpr std::int64_t lock_pause_ns = 2'000'000;

void ask(Run& run, const QuestionRow& row) {
    Console& console = run.console;
    const Text prompt = row.text != nullptr ? Text(row.text) : Text{};
    auto place = [&] { move_cursor(console, row.row, row.column); };
    switch (row.step) {
        case Step::colors: set_colors(console, row.foreground, row.background); break;
        case Step::text:
            place();
            print_text(console, prompt);
            end_line(console);
            break;
        case Step::prompted:
            place();
            run.answers[*row.answer] = read_line(console, &prompt, false);
            break;
        case Step::question_mark:
            place();
            run.answers[*row.answer] = read_line(console, nullptr, true);
            break;
        case Step::bare:
            place();
            run.answers[*row.answer] = read_line(console, nullptr, false);
            break;
        case Step::number:
            place();
            run.answers.node_count = to_whole_number(read_number(console));
            break;
        case Step::date_digits:
            place();
            run.answers[*row.answer] = digit_entry(console, date_shape);
            break;
        case Step::phone_digits:
            place();
            run.answers[*row.answer] = digit_entry(console, phone_shape);
            break;
        case Step::key_answer: run.answers[*row.answer] = key_answer(console); break;
    }
}

// The file steps that follow an answer.
void file_steps_after(Run& run, const QuestionRow& row, int page, int counter) {
    if (!row.answer) return;
    const Answer answer = *row.answer;
    if (page >= 4 && has_answer_line(answer)) {
        run.program_counter = counter + 1;
        append_answer_line(run.files, run.answers, answer);
    }
    if (answer == Answer::last_name) {
        // Waiting for another copy to finish naming its file is a wait like
        // any other: the screen and keys are looked after, a signal or a
        // break ends the run.
        auto pause = [&] {
            Console& console = run.console;
            wait_until(console, console.now() + ns_to_cycles(lock_pause_ns), false);
            if (console.keyboard.break_requested) honour_break(console);
        };
        run.app_file_name = create_application_file(
            run.files, run.answers, [&](int step) { run.program_counter = counter + step; }, pause);
        run.program_counter = counter + 9;
        write_opening_lines(run.files, run.answers);
    }
    if (answer == Answer::date_started) {
        run.program_counter = counter + 2;
        write_trailer_lines(run.files);
        run.program_counter = counter + 3;
        // The file must still be where the sysop will look for it.
        file_check_in_place(run.files, application_file);
        file_close(run.files, application_file);
    }
}

void run_form_page(Run& run, int page) {
    run.program_counter = page * 1000;
    draw_page_header(run.console, page);
    int index = 0;
    for (const QuestionRow& row : page_rows(page)) {
        const int counter = page * 1000 + ++index * 10;
        run.program_counter = counter;
        ask(run, row);
        file_steps_after(run, row, page, counter);
    }
}

// The steps of the run outside the pages, in order, by their numbers.
enum RunStep : int {
    clearing_the_screen = 1,
    discarding_keys_typed_ahead = 2,
    drawing_the_title = 3,
    running_the_border = 4,
    eligibility_colours = 5,
    eligibility_first_line = 6,
    eligibility_second_line = 7,
    eligibility_third_line = 8,
    eligibility_question = 9,
    eligibility_answer = 10,
    ending_after_n = 11,
    // 12 would be the ten pages, whose rows carry numbers of their own.
    completion_screen = 13,
    clearing_after_completion = 14,
    closing_tune = 15,
};

// The title screen, its border running until a key is pressed.
void show_the_title(Run& run) {
    Console& console = run.console;
    int& step = run.program_counter;
    step = clearing_the_screen;
    clear_screen(console);
    step = discarding_keys_typed_ahead;
    while (!poll_key(console).empty()) {
    }
    step = drawing_the_title;
    draw_title_screen(console);
    step = running_the_border;
    run_marquee_border(console);
}

// The eligibility question under the title; N ends the run on a cleared screen.
void ask_whether_eligible(Run& run) {
    Console& console = run.console;
    int& step = run.program_counter;
    step = eligibility_colours;
    move_cursor(console, 18, 2);
    set_colors(console, 14, 0);
    step = eligibility_first_line;
    print_text(console, " This Program is for NEW ZarvoMail nodes entering their info for the");
    end_line(console);
    step = eligibility_second_line;
    print_text(console, " first time and for Current ZarvoMail nodes updating their info.");
    end_line(console);
    step = eligibility_third_line;
    print_text(console, " Continue ONLY if you are in one of these two categories!");
    end_line(console);
    step = eligibility_question;
    set_colors(console, 3, 0);
    print_text(console, " Do you wish to continue? Y/N:");
    end_line(console);
    step = eligibility_answer;
    run.answers[Answer::continue_answer] = key_answer(console);
    if (run.answers[Answer::continue_answer] == "N") {
        step = ending_after_n;
        clear_screen(console);
        end_program(console);
    }
}

// The completion screen, then the closing tune on a cleared screen.
void finish_the_form(Run& run) {
    Console& console = run.console;
    int& step = run.program_counter;
    step = completion_screen;
    show_completion_screen(console);
    step = clearing_after_completion;
    clear_screen(console);
    step = closing_tune;
    play_closing_tune(console);
}

void run_flow(Run& run) {
    show_the_title(run);
    ask_whether_eligible(run);
    for (int page = 1; page <= 10; ++page)
        run_form_page(run, page);
    finish_the_form(run);
}

}  // namespace

Outcome run_program(Run& run) {
    // Whatever ends the run, the files close once, here (a key script that
    // runs out in a test closes them in the harness).
    Outcome outcome = Outcome::ended;
    try {
        try {
            run_flow(run);
        } catch (const RunError& error) {
            run.failure_cause = error.cause;
            report_fatal_error(run.console, error.number, run.program_counter);
        }
    } catch (const EndOfRun& end) {
        outcome = end.outcome;
    }
    file_close_all(run.files);
    return outcome;
}

}  // namespace dodoveze
