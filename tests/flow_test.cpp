/*
 * Plays the whole program against scripted keys on a virtual clock, then checks the final screen,
 * the stored answers and the files left behind. Each test builds a fresh Headless, queues its keys
 * in the order they are to be taken, and only then calls start(). That gives Outcome::ended when
 * the program finished by itself, or keys_exhausted when it still wanted a key.
 */
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tests/worked_example.h"

using namespace dodoveze;
using namespace dodoveze::testing;

TEST(Flow, NAtTheEligibilityQuestionClearsTheScreenAndWritesNothing) {
    for (const char* answer : {"N", "n"}) {
        Headless run;
        // The space stops the border; q, Enter and extended key 72 are no answer, so the question
        // must pass over them and wait for the N.
        run.key(" ").keys("q\r").key(Text{'\0', 72}).key(answer);
        EXPECT_EQ(run.start(), Outcome::ended);
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(row_text(run.screen(), r), Text(80, ' ')) << r;
        EXPECT_EQ(run.screen().row, 1);
        EXPECT_EQ(run.directory.listing(), "");
        EXPECT_EQ(run.run->answers[Answer::continue_answer], "N");
    }
}

TEST(Flow, TheEligibilityQuestionIsPrintedOverTheTitle) {
    Headless run;
    run.key(" ");  // stops the border; then the run waits for the answer
    EXPECT_EQ(run.start(), keys_exhausted);
    const Screen& s = run.screen();
    EXPECT_EQ(cells(s, 18, 2, 68), " This Program is for NEW ZarvoMail nodes entering their info for the");
    EXPECT_EQ(attribute_at(s, 18, 2), make_attribute(14, 0));
    EXPECT_EQ(cells(s, 19, 1, 64), " first time and for Current ZarvoMail nodes updating their info.");
    EXPECT_EQ(cells(s, 20, 1, 57), " Continue ONLY if you are in one of these two categories!");
    EXPECT_EQ(cells(s, 21, 1, 30), " Do you wish to continue? Y/N:");
    EXPECT_EQ(attribute_at(s, 21, 1), make_attribute(3, 0));
    EXPECT_EQ(s.row, 22);
    EXPECT_EQ(s.column, 1);
    // The border stays as its fifth frame left it.
    EXPECT_EQ(s.at(1, 2).code, '$');
    EXPECT_EQ(s.at(22, 1).code, '$');
    EXPECT_EQ(s.at(21, 80).code, '$');
    EXPECT_EQ(s.at(17, 1).code, '$');
}

TEST(Flow, KeysTypedBeforeTheTitleAreDiscarded) {
    Headless run;
    // Either key would end the run if it lasted until the question, so the empty answer below
    // shows that both were dropped.
    run.key_at(0, "N").key_at(0, "n");
    run.key(" ");
    EXPECT_EQ(run.start(), keys_exhausted);
    EXPECT_EQ(run.run->answers[Answer::continue_answer], "");
    EXPECT_EQ(run.screen().at(1, 2).code, '$');  // the border ran: the early keys did not stop it
}

TEST(Flow, AKeyTypedAheadOfTheQuestionAnswersIt) {
    Headless run;
    // Both keys fall due together, half a tick in: the title uses up the space and the n stays
    // typed ahead.
    run.key_at(cycles_per_tick / 2, " ").key_at(cycles_per_tick / 2, "n");
    EXPECT_EQ(run.start(), Outcome::ended);
    EXPECT_EQ(run.run->answers[Answer::continue_answer], "N");
}

TEST(Flow, TheWorkedExampleWritesTheApplicationFile) {
    Headless run;
    type_worked_example(run);
    run.key("\r");  // the completion screen's key
    EXPECT_EQ(run.start(), Outcome::ended);
    EXPECT_EQ(run.directory.listing(), "SMITH.APP\n");
    const std::string file = run.directory.read("SMITH.APP");
    // An absent file reads as "<missing>", 9 bytes, and fails here.
    EXPECT_EQ(file.size(), 955u);
    EXPECT_EQ(file, worked_example_file());
    EXPECT_EQ(run.run->answers.node_count, 2);
    EXPECT_EQ(run.run->answers[Answer::birth_date], "07-04-61");
    EXPECT_EQ(run.run->answers[Answer::is_hub], "N");
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(row_text(run.screen(), r), Text(80, ' ')) << r;
}
