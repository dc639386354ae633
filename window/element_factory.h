#pragma once

#include <QObject>
#include <QWidget>

#include "layout.h"

namespace window {

// Makes the element a layout row describes on `window`: placed, lettered,
// coloured and filled as the row says, and named after it.
QObject* CreateElement(const ElementLayout& row, QWidget& window);

QRect ToPixels(const TwipRect& place);

Qt::Alignment ToQtAlignment(Alignment alignment);

}  // namespace window
