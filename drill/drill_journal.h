#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "operation_kinds.h"

namespace drill {

// Where a drill comes from: the drill of the operation list, or a practice
// of the facts the pupil's journal says are not yet known.
enum class DrillOrigin : std::uint8_t {
    Drill,
    Practice,
};

// A drill as it begins: the pupil's choices.
struct DrillStart {
    std::uint8_t operationKind = 0;  // the operation list's code, 1 to 6
    std::string operationName;
    std::uint8_t level = 0;    // 0 for a practice, which has no level
    std::uint8_t minutes = 0;
    DrillOrigin origin = DrillOrigin::Drill;
};

// One answer as the drill judged it.
struct JudgedAnswer {
    Operation operation = Operation::Addition;  // of the problem shown
    std::uint8_t firstNumber = 0;
    std::uint8_t secondNumber = 0;
    std::uint8_t expectedAnswer = 0;
    std::string typed;  // the answer box's text as it was
    double valueRead = 0;
    bool right = false;
    std::int64_t milliseconds = 0;  // from the problem being shown to Enter
};

enum class DrillEnding : std::uint8_t {
    TimeUp,        // the time ran out
    WindowClosed,  // the pupil closed the window mid-drill
};

// The journal of every answer, told what happens as it happens, as the
// results log is told of each finished drill. Whatever goes wrong in it is
// its own affair: it never stops or slows the drill.
class DrillJournal {
public:
    virtual ~DrillJournal() = default;
    virtual void DrillBegun(const DrillStart& start) = 0;
    virtual void AnswerJudged(const JudgedAnswer& answer) = 0;
    virtual void DrillEnded(DrillEnding ending, std::uint32_t problems, std::uint32_t right) = 0;
};

// A journal that keeps nothing.
class NoJournal final : public DrillJournal {
public:
    void DrillBegun(const DrillStart&) override {}
    void AnswerJudged(const JudgedAnswer&) override {}
    void DrillEnded(DrillEnding, std::uint32_t, std::uint32_t) override {}
};

// A clock that only goes forward, for the time each answer took.
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

}  // namespace drill
