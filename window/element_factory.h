#pragma once

#include <QObject>
#include <QWidget>

#include "layout.h"

namespace window {

// Makes the element a layout row describes on `window`: placed, coloured and
// filled as the row says, and named after it.
QObject* CreateElement(const ElementLayout& row, QWidget& window);

// Gives every element on `window` the font its row asks for. Apart from
// CreateElement because a text box lays out its text, reading the font's
// face, as soon as it gets a font: the window letters its elements only
// once the welcome box, which needs none of these faces, is gone.
void LetterElements(QWidget& window);

QRect ToPixels(const TwipRect& place);

Qt::Alignment ToQtAlignment(Alignment alignment);

}  // namespace window
