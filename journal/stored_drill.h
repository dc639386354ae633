#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drill/drill_journal.h"

namespace journal {

// A moment as the journal keeps it: UTC, and the machine's offset from UTC
// at that moment.
struct WallTime {
    std::int64_t utcMilliseconds = 0;
    std::int32_t offsetSeconds = 0;

    static WallTime Now();
    friend bool operator==(const WallTime&, const WallTime&) = default;
};

// How a drill came to its end, as the journal keeps it.
enum class Ending : std::uint8_t {
    Unfinished,    // still running, or cut short by a crash
    TimeUp,        // the time ran out
    WindowClosed,  // the pupil closed the window mid-drill
};

// Where a drill in the journal comes from.
enum class Origin : std::uint8_t {
    Drill,     // run with the journal kept
    Import,    // a line of the results file, without answers
    Practice,  // a practice of the facts not yet known, never in the results file
};

// One row of the drills table.
struct StoredDrill {
    std::string id;  // a UUID, the drill's key here and on the class server
    std::string pupil;
    std::string machine;
    WallTime started;
    std::optional<WallTime> ended;
    drill::DrillStart choices;
    Ending ending = Ending::Unfinished;
    std::uint32_t problems = 0;
    std::uint32_t right = 0;
    Origin origin = Origin::Drill;
};

// One row of the answers table.
struct StoredAnswer {
    std::uint32_t position = 0;  // 1 for the drill's first answer
    drill::JudgedAnswer answer;
};

// A finished drill with its answers, held in memory because the local
// journal could not keep it.
struct HeldDrill {
    StoredDrill drill;
    std::vector<StoredAnswer> answers;
};

}  // namespace journal
