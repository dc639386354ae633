#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace drill {

enum class Operation : std::uint8_t {
    Addition = 1,
    Subtraction = 2,
    Multiplication = 3,
    Division = 4,
};

// The six modes of the operation list. Their numbers are the ones the
// results reader and the journal store: a mode's list position plus 1.
enum class OperationMode : std::uint8_t {
    Addition = 1,
    Subtraction = 2,
    Multiplication = 3,
    Division = 4,
    FourByQuarters = 5,  // each quarter of the drill time one operation
    Random = 6,          // each problem's operation drawn at random
};

// The number a mode is stored as.
constexpr std::uint8_t StoredCode(OperationMode mode) { return static_cast<std::uint8_t>(mode); }

// One row per operation mode, in list order.
struct OperationKindRow {
    OperationMode mode;
    std::string_view listItem;  // as shown in the operation list
    std::string_view name;      // window caption and results line
};

inline constexpr std::array<OperationKindRow, 6> OperationKinds{{
    {OperationMode::Addition, " Сложение", "Сложение"},
    {OperationMode::Subtraction, " Вычитание", "Вычитание"},
    {OperationMode::Multiplication, " Умножение", "Умножение"},
    {OperationMode::Division, " Деление", "Деление"},
    {OperationMode::FourByQuarters, " 4 действия", "4 действия"},
    {OperationMode::Random, " Случайные", "Случайные действия"},
}};

// The level list and the minutes list hold the same five items.
inline constexpr std::array<std::string_view, 5> LevelItems{" 1", " 2", " 3", " 4", " 5"};
inline constexpr std::array<std::string_view, 5> MinuteItems = LevelItems;

// The row for a picked list position, or none for a position off the list.
inline std::optional<OperationKindRow> OperationKindAt(int listIndex) {
    if (listIndex < 0 || listIndex >= static_cast<int>(OperationKinds.size())) return std::nullopt;
    return OperationKinds[static_cast<std::size_t>(listIndex)];
}

}  // namespace drill
