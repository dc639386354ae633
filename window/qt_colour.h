#pragma once

#include <QColor>

#include "drill/colour.h"

namespace window {

// A fixed 0x00BBGGRR value as it is, a system colour as the application's
// palette has it.
QColor ToQColor(drill::Colour colour);

}  // namespace window
