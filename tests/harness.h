#pragma once
// Headless runs: the whole program on a virtual clock with scripted keys, its
// screen readable as text and attributes, its files in a directory of its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "script/run.h"
#include "tests/headless_host.h"

namespace dodoveze::testing {

// Between tries at the directory's lock outside a run (no console to wait
// on): a real pause of a couple of milliseconds.
inline void pause_a_moment() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// A directory for one test's files, removed with everything in it afterwards.
struct TempDirectory {
    std::string path;
    int fd = -1;
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string listing() const;  // the names in it, sorted, one per line
};

// What start() gives when the script ran out before the program ended.
inline constexpr std::nullopt_t keys_exhausted = std::nullopt;

struct Headless {
    HeadlessHost host;
    KeyScript& script = host.script;
    TempDirectory directory;
    std::unique_ptr<Run> run;
    std::optional<Outcome> outcome;

    Headless();
    Console& console() { return run->console; }
    const Screen& screen() const { return run->console.screen; }

    // Untimed keys, typed one at a time as the program waits for them.
    Headless& key(const Text& key);
    Headless& keys(const Text& characters);
    Headless& line(const Text& characters);  // the characters, then Enter
    Headless& extended(int scan_code);
    Headless& ctrl_break();
    // A key that arrives by itself at a moment of the virtual clock.
    Headless& key_at(std::int64_t cycles, const Text& key);

    // Runs the program until it ends, or until it waits for a key the script
    // does not have (keys_exhausted).
    std::optional<Outcome> start();
};

// The text of a screen row (codes as they are), and of part of it.
Text row_text(const Screen& screen, int row);
Text cells(const Screen& screen, int row, int column, int count);
std::uint8_t attribute_at(const Screen& screen, int row, int column);

// The error number an action raises, or 0.
int error_number_of(const std::function<void()>& action);

// The keys that get a run through the title and the eligibility question.
void start_form(Headless& run);

}  // namespace dodoveze::testing
