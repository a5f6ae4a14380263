#include "terminal/output_pace.h"

#include <algorithm>

namespace dodoveze {

namespace {

// An answer that shows the terminal taking at least this many bytes a
// second marks a fast line: 16 times what the title's border needs.
constexpr std::int64_t fast_line_bytes_per_second = 65536;
constexpr std::size_t fast_line_bytes_between_requests = 4096;
// A request is given up after a second, and the time its bytes ahead need
// at 240 bytes a second (a 2400-baud modem).
constexpr std::int64_t answer_grace_ns = 1'000'000'000;
constexpr std::int64_t slowest_line_bytes_per_second = 240;
// Answers to updates of at most this many bytes, and of at least the other,
// measure the line: a border frame, and a whole screen.
constexpr std::size_t few_bytes = 512;
constexpr std::size_t many_bytes = 2048;
// The most a round trip is taken to hold, however fast the line.
constexpr std::size_t most_bytes_in_round_trip = 65536;
// How long the answer to a request given up is still looked for.
constexpr std::int64_t late_answer_ns = 1'000'000'000;

// Bytes sent and not yet answered for.
std::size_t bytes_on_the_way(const OutputPace& pace) {
    std::size_t bytes = pace.since_request;
    for (int i = 0; i < pace.unanswered; ++i)
        bytes += pace.bytes_ahead[static_cast<std::size_t>(i)];
    return bytes;
}

// Keeps the quickest answer of its kind.
void learn_the_line(OutputPace& pace, std::size_t bytes, std::int64_t took_ns) {
    if (bytes <= few_bytes && (pace.quickest_few_ns < 0 || took_ns < pace.quickest_few_ns)) {
        pace.quickest_few_ns = took_ns;
        pace.quickest_few_bytes = bytes;
    } else if (bytes >= many_bytes && (pace.quickest_many_ns < 0 || took_ns < pace.quickest_many_ns)) {
        pace.quickest_many_ns = took_ns;
        pace.quickest_many_bytes = bytes;
    }
}

// What a round trip holds: the line's rate, from the difference the bytes
// made to the time, times the quickest round trip; 0 while not known.
std::size_t bytes_in_round_trip(const OutputPace& pace) {
    if (pace.quickest_few_ns < 0 || pace.quickest_many_ns < 0) return 0;
    const std::int64_t extra_ns = pace.quickest_many_ns - pace.quickest_few_ns;
    if (extra_ns <= 0) return most_bytes_in_round_trip;
    const double extra_bytes = static_cast<double>(pace.quickest_many_bytes - pace.quickest_few_bytes);
    const double held = extra_bytes * static_cast<double>(pace.quickest_few_ns) / static_cast<double>(extra_ns);
    return static_cast<std::size_t>(std::min(held, static_cast<double>(most_bytes_in_round_trip)));
}

// Answers given up and looked for until now that have not come were lost:
// the terminal loses answers, and those it loses later are not waited for.
void forget_lost(OutputPace& pace, std::int64_t now_ns) {
    if (pace.given_up == 0 || now_ns < pace.given_up_until_ns) return;
    pace.given_up = 0;
    pace.loses_answers = true;
}

// Requests given up that the terminal may yet answer, looked for a while
// after `from_ns`.
void look_for_late(OutputPace& pace, int requests, std::int64_t from_ns) {
    if (pace.loses_answers || requests == 0) return;
    pace.given_up = std::min(pace.given_up + requests, OutputPace::most_unanswered);
    pace.given_up_until_ns = std::max(pace.given_up_until_ns, from_ns + late_answer_ns);
}

}  // namespace

bool pace_may_send(const OutputPace& pace, bool after_keys) {
    // The reaction to keys goes at once, however many answers are late: the
    // border may wait, the echo may not.
    if (!pace.answers || pace.unanswered == 0 || after_keys) return true;
    // A line that holds another update besides those on their way.
    return pace.unanswered < OutputPace::most_unanswered &&
           bytes_on_the_way(pace) + pace.last_update_bytes <= bytes_in_round_trip(pace);
}

bool pace_wants_request(const OutputPace& pace, std::size_t bytes) {
    if (!pace.answers) return false;
    // A fast line is asked every few kilobytes, even with updates going on
    // while an answer is on its way; any other after each update.
    if (pace.unanswered > 0 && pace.bytes_between_requests == 0) return true;
    return pace.since_request + bytes >= pace.bytes_between_requests;
}

void pace_sent(OutputPace& pace, std::size_t bytes, bool with_request, std::int64_t now_ns) {
    pace.last_update_bytes = bytes;
    if (!with_request) {
        pace.since_request += bytes;
        return;
    }
    const auto at = static_cast<std::size_t>(pace.unanswered);
    if (at < pace.asked_ns.size()) {
        pace.asked_ns[at] = now_ns;
        pace.bytes_ahead[at] = pace.since_request + bytes;
        ++pace.unanswered;
    }
    pace.since_request = 0;
}

void pace_answered(OutputPace& pace, std::int64_t now_ns) {
    pace.answered_once = true;
    pace.answers = true;
    // Each answer counts for the oldest request out, and one given up when
    // none is: the count of answers still to come stays right, and a
    // request is never left waiting on a lost one's account.
    forget_lost(pace, now_ns);
    if (pace.unanswered == 0) {
        if (pace.given_up > 0) --pace.given_up;
        return;
    }
    // Taken for this request, the answer may have been a given-up one's:
    // then this one's own is still to come, and is looked for as long.
    if (pace.given_up > 0)
        pace.given_up_until_ns = std::max(pace.given_up_until_ns, pace_deadline(pace) + late_answer_ns);
    const std::int64_t took_ns = now_ns - pace.asked_ns[0];
    const std::size_t bytes = pace.bytes_ahead[0];
    std::copy(pace.asked_ns.begin() + 1, pace.asked_ns.end(), pace.asked_ns.begin());
    std::copy(pace.bytes_ahead.begin() + 1, pace.bytes_ahead.end(), pace.bytes_ahead.begin());
    --pace.unanswered;
    learn_the_line(pace, bytes, took_ns);
    const bool fast =
        took_ns <= 0 || static_cast<std::int64_t>(bytes) * 1'000'000'000 / took_ns >= fast_line_bytes_per_second;
    pace.bytes_between_requests = fast ? fast_line_bytes_between_requests : 0;
}

std::int64_t pace_deadline(const OutputPace& pace) {
    if (pace.unanswered == 0) return -1;
    const auto bytes = static_cast<std::int64_t>(pace.bytes_ahead[0]);
    // Nothing known of the line yet: a second, and the bytes ahead at the
    // slowest line's rate.
    if (pace.quickest_few_ns < 0) {
        return pace.asked_ns[0] + answer_grace_ns + bytes * 1'000'000'000 / slowest_line_bytes_per_second;
    }
    // Once the line has answered: twice what its answers showed such a
    // request takes (its quickest round trip, and what each byte more cost),
    // but never less than a second. A lost answer then costs about a second.
    const bool both =
        pace.quickest_many_ns > pace.quickest_few_ns && pace.quickest_many_bytes > pace.quickest_few_bytes;
    const double ns_per_byte = both ? static_cast<double>(pace.quickest_many_ns - pace.quickest_few_ns) /
                                          static_cast<double>(pace.quickest_many_bytes - pace.quickest_few_bytes)
                                    : static_cast<double>(pace.quickest_few_ns) /
                                          static_cast<double>(std::max<std::size_t>(pace.quickest_few_bytes, 1));
    const auto expected_ns = pace.quickest_few_ns + static_cast<std::int64_t>(ns_per_byte * static_cast<double>(bytes));
    return pace.asked_ns[0] + std::max(answer_grace_ns, 2 * expected_ns);
}

void pace_give_up_late(OutputPace& pace, std::int64_t now_ns) {
    forget_lost(pace, now_ns);
    const std::int64_t deadline = pace_deadline(pace);
    if (deadline < 0 || now_ns < deadline) return;
    if (pace.answered_once) {
        // All go with the oldest; the newest, sent later, has had less time.
        const std::int64_t newest_deadline =
            pace.asked_ns[static_cast<std::size_t>(pace.unanswered - 1)] + (deadline - pace.asked_ns[0]);
        look_for_late(pace, pace.unanswered, std::max(now_ns, newest_deadline));
    } else {
        pace.answers = false;
    }
    pace.unanswered = 0;
    pace.since_request = 0;
    pace.bytes_between_requests = 0;
}

std::int64_t pace_answers_due_until(const OutputPace& pace) {
    return std::max(pace_deadline(pace), pace.given_up > 0 ? pace.given_up_until_ns : -1);
}

bool pace_awaits_answers(const OutputPace& pace, std::int64_t now_ns) {
    return pace.unanswered > 0 || (pace.given_up > 0 && now_ns < pace.given_up_until_ns);
}

OutputPace pace_resumed(const OutputPace& pace, std::int64_t now_ns) {
    OutputPace resumed{pace.answers};
    resumed.loses_answers = pace.loses_answers;
    if (pace_awaits_answers(pace, now_ns)) {
        resumed.given_up = pace.given_up;
        resumed.given_up_until_ns = pace.given_up_until_ns;
    }
    look_for_late(resumed, pace.unanswered, now_ns);
    return resumed;
}

}  // namespace dodoveze
