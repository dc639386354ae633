#pragma once

#include <array>
#include <cstdint>

// The colours of the charts, on screen and in the printed report alike: one
// colour per operation mode that never changes, so that multiplication is
// the same green in every period, for every pupil and on paper; the levels
// of one operation are shades and dashes of its colour.
namespace progress {

enum class Dash : std::uint8_t { Solid, Dashed, Dotted, DashDotted };

struct LineStyle {
    std::uint32_t rgb = 0;  // 0xRRGGBB
    Dash dash = Dash::Solid;
    bool operator==(const LineStyle&) const = default;
};

// By the operation list's code, 1 to 6. Told apart also by people who do
// not see red and green apart (Okabe and Ito's palette), and none of them
// the fact map's green, yellow or red.
inline constexpr std::array<std::uint32_t, 6> OperationColours{
    0x0072B2,  // Сложение: blue
    0xD55E00,  // Вычитание: vermilion
    0x009E73,  // Умножение: bluish green
    0xCC79A7,  // Деление: reddish purple
    0xE69F00,  // 4 действия: orange
    0x555555,  // Случайные действия: grey
};

// An operation's colour; grey for a code off the list.
std::uint32_t OperationColour(std::uint8_t operationKind);

// The line of one operation at one level: levels 1 to 3 lighter and
// dotted or dashed, 4 darker and dashed, 5 the operation's own colour.
LineStyle LevelStyle(std::uint8_t operationKind, std::uint8_t level);

}  // namespace progress
