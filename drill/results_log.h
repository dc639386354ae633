#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace drill {

// What the results line says of one finished drill.
struct DrillOutcome {
    std::string operationName;
    std::uint8_t level = 0;
    std::uint8_t minutes = 0;
    std::uint32_t solved = 0;
    std::uint32_t correct = 0;
};

// Why the results file could not be opened or written, in Russian, ready to
// be shown to the pupil.
using ResultsFailure = std::optional<std::string>;

// The results file: opened once at start-up, one line appended per finished
// drill, closed when the window unloads.
class ResultsLog {
public:
    virtual ~ResultsLog() = default;
    virtual ResultsFailure Open() = 0;
    virtual ResultsFailure Append(const DrillOutcome& outcome) = 0;
    virtual void Close() = 0;
};

}  // namespace drill
