#pragma once

#include <cstdint>
#include <string>

// What the drill tells the journal, in plain C++.
namespace journal {

// How a drill came to its end.
enum class Ending : std::uint8_t {
    Unfinished,    // still running, or cut short by a crash
    TimeUp,        // the time ran out
    WindowClosed,  // the pupil closed the window mid-drill
};

// A drill as it begins: the pupil's three choices.
struct DrillBegin {
    std::uint8_t operationKind = 0;  // the operation list's code, 1 to 6
    std::string operationName;
    std::uint8_t level = 0;
    std::uint8_t minutes = 0;
};

// One answer as the drill judged it.
struct JudgedAnswer {
    std::uint8_t operation = 0;  // of the problem shown: 1 + 2 - 3 x 4 :
    std::int32_t firstNumber = 0;
    std::int32_t secondNumber = 0;
    std::int32_t expected = 0;
    std::string typed;
    double valueRead = 0;
    bool right = false;
    std::int64_t milliseconds = 0;  // from the problem being shown to Enter
};

// A drill as it ends, with the counts of its summary.
struct DrillEnd {
    Ending ending = Ending::TimeUp;
    std::uint32_t problems = 0;
    std::uint32_t right = 0;
};

}  // namespace journal
