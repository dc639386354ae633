#pragma once

#include <string_view>

// The window icon and the Start button's picture, built into the program.
namespace window::pictures {

inline constexpr std::string_view Icon = ":/pictures/icon.png";
inline constexpr std::string_view Start = ":/pictures/start.png";

// Makes the pictures available; the window calls it before it loads them.
void Register();

}  // namespace window::pictures
