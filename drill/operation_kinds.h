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

// One row per operation mode; a mode's code is its list position plus 1.
struct OperationKindRow {
    std::uint8_t code;
    std::string_view listItem;  // as shown in the operation list
    std::string_view name;      // window caption and results line
};

inline constexpr std::array<OperationKindRow, 6> OperationKinds{{
    {1, " Сложение", "Сложение"},
    {2, " Вычитание", "Вычитание"},
    {3, " Умножение", "Умножение"},
    {4, " Деление", "Деление"},
    {5, " 4 действия", "4 действия"},
    {6, " Случайные", "Случайные действия"},
}};

inline constexpr std::uint8_t FourOperationsByQuarters = 5;
inline constexpr std::uint8_t RandomOperations = 6;

// The level list and the minutes list hold the same five items.
inline constexpr std::array<std::string_view, 5> LevelItems{" 1", " 2", " 3", " 4", " 5"};
inline constexpr std::array<std::string_view, 5> MinuteItems = LevelItems;

// The row for a picked list position, or none for a position off the list.
inline std::optional<OperationKindRow> OperationKindAt(int listIndex) {
    if (listIndex < 0 || listIndex >= static_cast<int>(OperationKinds.size())) return std::nullopt;
    return OperationKinds[static_cast<std::size_t>(listIndex)];
}

}  // namespace drill
