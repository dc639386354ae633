#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace window {

// The font in which `text`, trailing blanks and all, fits on one line of
// `width` pixels on `device`: `font` itself wherever the text fits in it,
// else the same face just small enough, in steps of a quarter point.
QFont FontToFit(const QFont& font, const QString& text, qreal width, QPaintDevice* device);

}  // namespace window
