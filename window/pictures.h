#pragma once

#include <QIcon>
#include <string_view>

// The window icon and the Start button's picture, built into the program.
namespace window::pictures {

inline constexpr std::string_view Icon = ":/pictures/icon.png";
inline constexpr std::string_view Start = ":/pictures/start.png";

// Makes the pictures available; the window calls it before it loads them.
void Register();

// The picture at `path` together with its copy of twice the size, named
// with "@2x" before the ending: Qt draws whichever suits the density of the
// screen, so the picture stays sharp at any scale.
QIcon Picture(std::string_view path);

}  // namespace window::pictures
