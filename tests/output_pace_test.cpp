// The output's pace, on a virtual clock: what the terminal's answers (or
// their absence) let through.
#include <gtest/gtest.h>

#include "terminal/key_decoder.h"
#include "terminal/output_pace.h"

namespace {

using namespace dodoveze;

constexpr std::int64_t ms = 1'000'000;

// A pace that has asked at the start (16 bytes) and sent the first screen
// past that request, as taking the terminal over does.
OutputPace started(std::int64_t at = 0) {
    OutputPace pace;
    pace_sent(pace, 16, true, at);
    EXPECT_TRUE(pace_may_send(pace, true)) << "the first screen goes at once";
    pace_sent(pace, 3000, pace_wants_request(pace, 3000), at);
    return pace;
}

TEST(OutputPace, UpdatesWaitForTheAnswerAndAKeysReactionGoesAtOnce) {
    OutputPace pace = started();
    EXPECT_FALSE(pace_may_send(pace, false)) << "a border frame waits behind two requests";
    EXPECT_TRUE(pace_may_send(pace, true)) << "a key's reaction goes at once, however many answers are late";
    pace_answered(pace, 20 * ms);
    EXPECT_FALSE(pace_may_send(pace, false));
    EXPECT_TRUE(pace_may_send(pace, true));
    pace_answered(pace, 3200 * ms);  // 3000 bytes in 3.2 s: a slow line
    EXPECT_TRUE(pace_may_send(pace, false));
    EXPECT_TRUE(pace_wants_request(pace, 200)) << "on a slow line every update is followed by a request";
    pace_sent(pace, 232, true, 3300 * ms);
    EXPECT_FALSE(pace_may_send(pace, false)) << "a slow line holds one update: the next waits";
}

TEST(OutputPace, OnAFarLineUpdatesGoOnWhileAnswersAreOnTheirWay) {
    // A round trip of 200 ms; the whole screen took a millisecond more than
    // the request before it: a fast line, far away.
    OutputPace pace = started();
    pace_answered(pace, 200 * ms);
    pace_answered(pace, 201 * ms);
    int sent = 0;
    for (std::int64_t at = 201 * ms; pace_may_send(pace, false) && sent < 20; at += 55 * ms, ++sent) {
        ASSERT_TRUE(pace_wants_request(pace, 232));
        pace_sent(pace, 236, true, at);
    }
    EXPECT_EQ(sent, OutputPace::most_unanswered) << "as many frames as requests may be out";
    pace_answered(pace, 401 * ms);
    EXPECT_TRUE(pace_may_send(pace, false)) << "each answer lets another go";
    // The same round trip on a line that also takes its time over the bytes
    // (3000 bytes in a second more, 3 KB a second): a round trip holds some
    // 600 bytes, two frames on their way and not three.
    OutputPace slow = started();
    pace_answered(slow, 200 * ms);
    pace_answered(slow, 1200 * ms);
    pace_sent(slow, 236, true, 1200 * ms);
    EXPECT_TRUE(pace_may_send(slow, false));
    pace_sent(slow, 236, true, 1255 * ms);
    EXPECT_FALSE(pace_may_send(slow, false));
    // A fast line a few milliseconds away: updates go on while an answer is
    // out, and it is still asked only every few kilobytes.
    OutputPace near = started();
    pace_answered(near, 5 * ms);
    pace_answered(near, 5 * ms + 100'000);
    pace_sent(near, 4096, true, 10 * ms);
    std::size_t sent_without = 0;
    while (pace_may_send(near, false) && !pace_wants_request(near, 236) && sent_without < 8192) {
        pace_sent(near, 236, false, 11 * ms);
        sent_without += 236;
    }
    EXPECT_GE(sent_without, 3500u) << "no request with every frame";
}

TEST(OutputPace, OnAFastLineARequestGoesOnlyEveryFewKilobytes) {
    OutputPace pace = started();
    pace_answered(pace, 0);
    pace_answered(pace, 1 * ms);  // 3000 bytes in a millisecond
    std::size_t sent_without = 0;
    while (!pace_wants_request(pace, 232)) {
        ASSERT_TRUE(pace_may_send(pace, false));
        pace_sent(pace, 232, false, 2 * ms);
        sent_without += 232;
    }
    EXPECT_GE(sent_without, 3500u);
    EXPECT_LE(sent_without, 4096u);
    pace_sent(pace, 232, true, 3 * ms);
    EXPECT_FALSE(pace_may_send(pace, false)) << "the next request is awaited again";
    pace_answered(pace, 100 * ms);  // some 4000 bytes in 97 ms: the line is slow now
    EXPECT_TRUE(pace_wants_request(pace, 232));
}

TEST(OutputPace, ATerminalThatNeverAnswersIsWrittenToFreelyAfterASecond) {
    OutputPace pace = started();
    const std::int64_t deadline = pace_deadline(pace);
    EXPECT_GE(deadline, 1000 * ms);
    EXPECT_LE(deadline, 1100 * ms) << "the start request had 16 bytes ahead";
    pace_give_up_late(pace, deadline - 1);
    EXPECT_FALSE(pace_may_send(pace, false));
    pace_give_up_late(pace, deadline);
    EXPECT_TRUE(pace_may_send(pace, false));
    EXPECT_FALSE(pace_wants_request(pace, 232)) << "no more requests";
    EXPECT_EQ(pace_deadline(pace), -1);
}

TEST(OutputPace, ARequestLostAfterAnswersIsGivenUpAndTheNextUpdateAsksAgain) {
    OutputPace pace = started();
    pace_answered(pace, 5 * ms);
    pace_answered(pace, 3100 * ms);
    pace_sent(pace, 240, true, 3200 * ms);
    const std::int64_t deadline = pace_deadline(pace);
    EXPECT_EQ(deadline, 3200 * ms + 1000 * ms) << "a second: the line has shown 240 bytes take a quarter of one";
    pace_give_up_late(pace, deadline);
    EXPECT_TRUE(pace_may_send(pace, false));
    EXPECT_TRUE(pace_wants_request(pace, 232)) << "the terminal answered before: it is asked again";
    // Its answer may yet come (a loaded machine): it is looked for a while.
    EXPECT_TRUE(pace_awaits_answers(pace, deadline + 900 * ms)) << "the end and a suspend still wait for it";
    EXPECT_GE(pace_answers_due_until(pace), deadline + 900 * ms) << "its pieces are still read as an answer";
    // The next request goes, and two answers come: the late one and the
    // next one's. Nothing more is awaited, and nothing waits meanwhile.
    pace_sent(pace, 240, true, deadline + 10 * ms);
    pace_answered(pace, deadline + 20 * ms);
    EXPECT_TRUE(pace_may_send(pace, false)) << "an update never waits on a lost request's account";
    EXPECT_TRUE(pace_awaits_answers(pace, deadline + 30 * ms)) << "one more answer is still to come";
    EXPECT_TRUE(pace_awaits_answers(pace, deadline + 1500 * ms))
        << "the late one may have been the lost one's: the next request's is looked for as long as it would be";
    pace_answered(pace, deadline + 40 * ms);
    EXPECT_FALSE(pace_awaits_answers(pace, deadline + 50 * ms));
    pace_sent(pace, 240, true, deadline + 60 * ms);
    // Requests still out when the terminal goes to the shell (Ctrl+Z) are
    // looked for when it is taken back, where the pace starts anew.
    const OutputPace resumed = pace_resumed(pace, deadline + 100 * ms);
    EXPECT_EQ(resumed.unanswered, 0);
    EXPECT_TRUE(pace_awaits_answers(resumed, deadline + 900 * ms));
    EXPECT_EQ(resumed.quickest_few_ns, -1) << "the line is measured anew";
    // Given up again and never answered: after a while nothing is awaited,
    // and the next answer is the next request's.
    const std::int64_t second_deadline = pace_deadline(pace);
    pace_give_up_late(pace, second_deadline);
    EXPECT_TRUE(pace_awaits_answers(pace, second_deadline + 500 * ms));
    EXPECT_FALSE(pace_awaits_answers(pace, second_deadline + 3000 * ms));
    const std::int64_t later = second_deadline + 5000 * ms;
    pace_sent(pace, 240, true, later);
    pace_answered(pace, later + 40 * ms);
    EXPECT_EQ(pace.unanswered, 0);
    // That terminal loses answers: the next one given up is not waited for.
    pace_sent(pace, 240, true, later + 100 * ms);
    pace_give_up_late(pace, pace_deadline(pace));
    EXPECT_FALSE(pace_awaits_answers(pace, later + 1200 * ms)) << "a lossy terminal's end would wait for nothing";
}

TEST(OutputPace, AnAnswerThatArrivesInPiecesIsStillAnAnswerWhileOneIsDue) {
    // ESC [ 0 and then n, far apart (a slow serial line, two packets), while
    // the program awaits an answer until 1000 ms: nothing is typed.
    for (const std::string& first : {std::string("\x1b"), std::string("\x1b["), std::string("\x1b[0")}) {
        KeyDecoder decoder;
        decoder.answers_due_until_ms = 1000;
        std::vector<DecodedKey> keys;
        for (const char c : first)
            decoder_feed(decoder, static_cast<unsigned char>(c), 0, keys);
        decoder_timeout(decoder, 400, keys);
        EXPECT_TRUE(keys.empty()) << first.size();
        const std::string rest = std::string("\x1b[0n").substr(first.size());
        for (const char c : rest)
            decoder_feed(decoder, static_cast<unsigned char>(c), 400, keys);
        EXPECT_EQ(decoder.status_answers, 1) << first.size();
        EXPECT_TRUE(keys.empty()) << first.size();
    }
    // Two answers whose pieces come interleaved (ESC [ 0, ESC [ 0, n, n).
    {
        KeyDecoder decoder;
        decoder.answers_due_until_ms = 1000;
        std::vector<DecodedKey> keys;
        for (const char c : std::string("\x1b[0\x1b[0"))
            decoder_feed(decoder, static_cast<unsigned char>(c), 0, keys);
        decoder_feed(decoder, 'n', 100, keys);
        EXPECT_FALSE(decoder_passes_through(decoder, 'n')) << "the other answer's end is to come";
        decoder_feed(decoder, 'n', 100, keys);
        EXPECT_EQ(decoder.status_answers, 2);
        EXPECT_TRUE(keys.empty());
        decoder_feed(decoder, 'n', 200, keys);
        EXPECT_EQ(keys.size(), 1u) << "with no answer begun, n is a key";
    }
    // A key typed between an answer's pieces is that key.
    {
        KeyDecoder decoder;
        decoder.answers_due_until_ms = 1000;
        std::vector<DecodedKey> keys;
        for (const char c : std::string("\x1b[0 n"))
            decoder_feed(decoder, static_cast<unsigned char>(c), 0, keys);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].key, " ");
        EXPECT_EQ(decoder.status_answers, 1);
    }
    // A lone Esc typed meanwhile is Esc once no answer can follow it; with
    // none due it is Esc after the key's delay, as ever.
    KeyDecoder decoder;
    decoder.answers_due_until_ms = 1000;
    std::vector<DecodedKey> keys;
    decoder_feed(decoder, 0x1b, 0, keys);
    decoder_timeout(decoder, 999, keys);
    EXPECT_TRUE(keys.empty());
    decoder_timeout(decoder, 1000, keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, "\x1b");
    decoder.answers_due_until_ms = -1;
    keys.clear();
    decoder_feed(decoder, 0x1b, 2000, keys);
    decoder_timeout(decoder, 2050, keys);
    EXPECT_EQ(keys.size(), 1u);
    // A key's sequence that cannot be an answer keeps the key's delay.
    keys.clear();
    decoder.answers_due_until_ms = 5000;
    for (const char c : std::string("\x1b[1"))
        decoder_feed(decoder, static_cast<unsigned char>(c), 3000, keys);
    EXPECT_EQ(decoder_deadline(decoder), 3050);
}

// A line that has answered a border frame (sent at 0) after few_ms and a
// whole screen (sent at 1000 ms) after many_ms, and has another whole
// screen's answer due, sent at `last_ms`.
OutputPace learnt_line(std::int64_t few_ms, std::int64_t many_ms, std::int64_t last_ms) {
    OutputPace pace;
    pace_sent(pace, 200, true, 0);
    pace_answered(pace, few_ms * ms);
    pace_sent(pace, 3950, true, 1000 * ms);
    pace_answered(pace, (1000 + many_ms) * ms);
    pace_sent(pace, 3950, true, last_ms * ms);
    return pace;
}

TEST(OutputPace, ALostAnswerCostsAboutASecondWhateverTheUpdatesSize) {
    // Answered in 30 ms and 40: a whole screen's lost answer is given up a
    // second on, not after its bytes at the slowest line's rate (16 s).
    EXPECT_EQ(pace_deadline(learnt_line(30, 40, 1100)), 2100 * ms);
    // A line as slow as it gets, learnt from its answers, still gets its time.
    EXPECT_GE(pace_deadline(learnt_line(850, 16000, 18000)), 18000 * ms + 2 * 15000 * ms);
}

TEST(OutputPace, TheDecoderCountsStatusAnswersAndTypesNothingForThem) {
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    for (const char c : std::string("a\x1b[0nb\x1b[0n\x1b[5n"))
        decoder_feed(decoder, static_cast<unsigned char>(c), 0, keys);
    EXPECT_EQ(decoder.status_answers, 2);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, "a");
    EXPECT_EQ(keys[1].key, "b");
}

}  // namespace
