#pragma once

#include <cstdint>

namespace drill {

// The three system colours the window uses, by their Windows index.
enum class SystemColour : std::uint8_t {
    ButtonFace = 15,
    GrayText = 17,
    ButtonText = 18,
};

// A colour as the window is told it: either a fixed 0x00BBGGRR value or a
// system colour, which the toolkit resolves to its own palette.
struct Colour {
    bool isSystem = false;
    std::uint32_t value = 0;  // 0x00BBGGRR, or the system index when isSystem

    static constexpr Colour Fixed(std::uint32_t bgr) { return {false, bgr}; }
    static constexpr Colour System(SystemColour index) {
        return {true, static_cast<std::uint32_t>(index)};
    }

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

namespace colours {
inline constexpr Colour Black = Colour::Fixed(0x00000000);
inline constexpr Colour DarkBlue = Colour::Fixed(0x00C00000);
inline constexpr Colour DarkRed = Colour::Fixed(0x000000C0);
inline constexpr Colour Purple = Colour::Fixed(0x00800080);
inline constexpr Colour RightAnswer = Colour::Fixed(0x00FFC0FF);  // pink
inline constexpr Colour WrongAnswer = Colour::Fixed(0x00C0C0C0);  // grey
inline constexpr Colour ButtonFace = Colour::System(SystemColour::ButtonFace);
inline constexpr Colour GrayText = Colour::System(SystemColour::GrayText);
inline constexpr Colour ButtonText = Colour::System(SystemColour::ButtonText);
}  // namespace colours

}  // namespace drill
