#pragma once

#include <QFont>
#include <QString>

#include "layout.h"

namespace window {

// "MS Sans Serif" where the system has it; otherwise a sans-serif face of
// about its width that has Cyrillic letters.
QString TextFamily();

QFont ElementFont(const Lettering& lettering);

}  // namespace window
