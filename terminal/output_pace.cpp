#include "terminal/output_pace.h"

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

}  // namespace

bool pace_may_send(const OutputPace& pace, bool after_keys) {
    if (!pace.answers || pace.unanswered == 0) return true;
    return after_keys && pace.unanswered == 1;
}

bool pace_wants_request(const OutputPace& pace, std::size_t bytes) {
    if (!pace.answers) return false;
    return pace.unanswered > 0 || pace.since_request + bytes >= pace.bytes_between_requests;
}

void pace_sent(OutputPace& pace, std::size_t bytes, bool with_request, std::int64_t now_ns) {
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
    if (pace.unanswered == 0) return;  // the answer to a request given up
    const std::int64_t took_ns = now_ns - pace.asked_ns[0];
    const std::size_t bytes = pace.bytes_ahead[0];
    pace.asked_ns[0] = pace.asked_ns[1];
    pace.bytes_ahead[0] = pace.bytes_ahead[1];
    --pace.unanswered;
    const bool fast =
        took_ns <= 0 || static_cast<std::int64_t>(bytes) * 1'000'000'000 / took_ns >= fast_line_bytes_per_second;
    pace.bytes_between_requests = fast ? fast_line_bytes_between_requests : 0;
}

std::int64_t pace_deadline(const OutputPace& pace) {
    if (pace.unanswered == 0) return -1;
    return pace.asked_ns[0] + answer_grace_ns +
           static_cast<std::int64_t>(pace.bytes_ahead[0]) * 1'000'000'000 / slowest_line_bytes_per_second;
}

void pace_give_up_late(OutputPace& pace, std::int64_t now_ns) {
    const std::int64_t deadline = pace_deadline(pace);
    if (deadline < 0 || now_ns < deadline) return;
    if (!pace.answered_once) pace.answers = false;
    pace.unanswered = 0;
    pace.since_request = 0;
    pace.bytes_between_requests = 0;
}

}  // namespace dodoveze
