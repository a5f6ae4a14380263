#pragma once
// Keeps the program's output at the pace the terminal takes it. A pseudo-
// terminal says nothing of how fast its reader goes (its output queue reads
// as empty and it stays writable for tens of kilobytes), so the terminal is
// asked: a status request (ESC [ 5 n) sent after an update is answered
// (ESC [ 0 n) once the terminal has taken everything before it. While an
// answer is awaited, updates wait and merge into the next, so a slow line
// always gets the newest screen, never a backlog; the reaction to a key goes
// at once, once. A line far away but fast holds several updates in a round
// trip, as its answers show: there updates go on while as many bytes as it
// holds are on their way. Times come in as arguments, so it is testable
// without a clock.
#include <array>
#include <cstddef>
#include <cstdint>

namespace dodoveze {

struct OutputPace {
    static constexpr int most_unanswered = 8;
    bool answers = true;  // false once a request went unanswered before any answer: write freely
    bool answered_once = false;
    int unanswered = 0;  // requests sent and not yet answered
    std::array<std::int64_t, most_unanswered> asked_ns{};  // when each unanswered request was sent, oldest first
    std::array<std::size_t, most_unanswered> bytes_ahead{};  // bytes sent before each since the previous one
    // What the answers show of the line: the quickest answer to a few bytes
    // (the round trip, and their own time on the line) and to many; from
    // the two follow the bytes the line holds in one round trip. A far line
    // (ssh across the world) holds many, and updates go on while answers
    // are on their way; a slow one holds about one update, and each waits.
    std::int64_t quickest_few_ns = -1;
    std::size_t quickest_few_bytes = 0;
    std::int64_t quickest_many_ns = -1;
    std::size_t quickest_many_bytes = 0;
    std::size_t last_update_bytes = 0;
    std::size_t since_request = 0;  // bytes sent since the last request (or the last answer)
    // On a fast line (the last answer came quickly) a request goes only
    // after this many bytes without one, so a local terminal is asked about
    // once a second; else with every update.
    std::size_t bytes_between_requests = 0;
    bool held = false;  // an update is waiting for an answer
    // Requests given up on a line that answers: on a loaded machine or a line
    // slower than it was their answers may still come, until the moment
    // given; the end of a run and a suspend wait for them too.
    int given_up = 0;
    std::int64_t given_up_until_ns = -1;
    bool loses_answers = false;  // one given up never came: those given up later are not looked for
};

// The bytes of a status request and of its answer.
constexpr const char* status_request = "\x1b[5n";

// Whether an update may be sent now; after_keys: it shows the reaction to
// keys that arrived since the last update (that one goes at once).
bool pace_may_send(const OutputPace& pace, bool after_keys);
// Whether a request should follow an update of this many bytes.
bool pace_wants_request(const OutputPace& pace, std::size_t bytes);
// An update of `bytes` (request included, if any) was sent at now_ns.
void pace_sent(OutputPace& pace, std::size_t bytes, bool with_request, std::int64_t now_ns);
// The terminal answered a request at now_ns.
void pace_answered(OutputPace& pace, std::int64_t now_ns);
// The moment the oldest unanswered request is given up, or -1.
std::int64_t pace_deadline(const OutputPace& pace);
// Gives up requests past their deadline: a terminal that never answered is
// then written to freely; one that did is asked again with the next update,
// and the answers to those given up are still looked for a while.
void pace_give_up_late(OutputPace& pace, std::int64_t now_ns);
// Until when answers may come (to requests out or given up), or -1.
std::int64_t pace_answers_due_until(const OutputPace& pace);
// Whether an answer may still come at now_ns.
bool pace_awaits_answers(const OutputPace& pace, std::int64_t now_ns);
// A new pace for the terminal taken over again at now_ns, which keeps what
// it knows of the terminal: whether it answers, and answers still to come.
OutputPace pace_resumed(const OutputPace& pace, std::int64_t now_ns);

}  // namespace dodoveze
