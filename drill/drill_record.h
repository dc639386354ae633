#pragma once

#include <cstdint>
#include <string>

namespace drill {

// The window's state: the choices, the current problem, the counters and the
// clock. One record lives as long as the window; every number starts at 0.
struct DrillRecord {
    std::string PromptText;
    std::string OperationName;
    std::uint8_t FirstNumber = 0;
    std::uint8_t SecondNumber = 0;
    std::uint8_t Answer = 0;
    // Wider than the other counters: holding Enter down through a long drill
    // gives far more than 255 answers, and every one of them must count.
    std::uint32_t SolvedCount = 0;
    std::uint32_t CorrectCount = 0;
    std::uint8_t CloseChoice = 0;
    std::uint8_t OperationKind = 0;
    std::uint8_t Level = 0;
    std::uint8_t DrillMinutes = 0;
    std::uint8_t ElapsedMinutes = 0;
    std::uint8_t QuarterOperation = 0;
    std::int16_t ElapsedSeconds = 0;
};

}  // namespace drill
