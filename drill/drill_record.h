#pragma once

#include <cstdint>
#include <string>

namespace drill {

// The window's state: the choices, the current problem, the counters and the
// clock. One record lives as long as the window; every number starts at 0.
struct DrillRecord {
    std::string promptText;
    std::string operationName;
    std::uint8_t firstNumber = 0;
    std::uint8_t secondNumber = 0;
    std::uint8_t expectedAnswer = 0;
    // Wider than the other counters: holding Enter down through a long drill
    // gives far more than 255 answers, and every one of them must count.
    std::uint32_t solvedCount = 0;
    std::uint32_t correctCount = 0;
    std::uint8_t closeChoice = 0;
    std::uint8_t operationKind = 0;
    std::uint8_t level = 0;
    std::uint8_t drillMinutes = 0;
    std::uint8_t elapsedMinutes = 0;
    std::uint8_t quarterOperation = 0;
    std::int16_t elapsedSeconds = 0;
};

}  // namespace drill
