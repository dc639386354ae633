#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace results {

// One line of the results file read back: the date and time as they were
// written, and what the line says of the drill.
struct WrittenLine {
    std::string date;
    std::string time;
    std::uint8_t operationKind = 0;  // the code of the operation mode, 1 to 6
    std::uint8_t level = 0;
    std::uint8_t minutes = 0;
    std::uint32_t solved = 0;
    std::uint32_t correct = 0;
};

// Reads a line in UTF-8, without its line end. Nothing for a line that is
// not one the program writes: another layout, an unknown operation, a level
// or length off the lists, or more right answers than answers.
std::optional<WrittenLine> ReadResultsLine(std::string_view line);

}  // namespace results
