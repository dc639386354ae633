#pragma once

namespace window {

// Makes UTF-8 the C library's character set when the environment's locale
// has another, as where no locale is set at all (LANG unset on a minimal
// system). Qt hands its texts to the system as UTF-8 whatever the locale,
// and X11 converts the window titles for older window managers by the
// C library's character set: under the bare C locale it would take the
// Cyrillic for Latin-1. Called once the application is made, as that
// applies the environment's locale afresh.
void UseUtf8CharacterSet();

}  // namespace window
