#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "operation_kinds.h"

namespace drill {

// The window's state: the choices, the current problem, the counters and the
// clock. One record lives as long as the window; no mode is chosen at first
// and every number starts at 0 (a level or a time of 0: not chosen yet).
struct DrillRecord {
    std::optional<OperationMode> mode;
    std::string operationName;
    std::uint8_t firstNumber = 0;
    std::uint8_t secondNumber = 0;
    std::uint8_t expectedAnswer = 0;
    // Wider than the other counters: holding Enter down through a long drill
    // gives far more than 255 answers, and every one of them must count.
    std::uint32_t solvedCount = 0;
    std::uint32_t correctCount = 0;
    std::uint8_t level = 0;
    std::uint8_t drillMinutes = 0;
    std::uint8_t elapsedMinutes = 0;
    std::int16_t elapsedSeconds = 0;
};

}  // namespace drill
