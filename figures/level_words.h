#pragma once

#include <QString>
#include <cstdint>

// What a level of a drill means, in the words of the numbers it drills.
namespace progress {

// What the level drills of an operation mode (the journal's operation kind,
// 1 to 6): «числа до 30» for addition, «из чисел до 20» for subtraction, «строки 6 и 7» for multiplication;
// empty for a level or mode the drill does not have.
QString LevelMeaning(std::uint8_t operationKind, std::uint8_t level);

// "3 — строки 6 и 7", as the table shows it under «Уровень».
QString LevelCell(std::uint8_t operationKind, std::uint8_t level);

// "уровень 3 — строки 6 и 7", as a sentence says it.
QString LevelText(std::uint8_t operationKind, std::uint8_t level);

}  // namespace progress
