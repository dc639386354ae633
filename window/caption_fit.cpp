#include "caption_fit.h"

#include <QFontMetricsF>
#include <cmath>

namespace window {

namespace {

constexpr qreal PointStep = 0.25;
constexpr qreal SmallestPoints = 4;

qreal Advance(const QFont& font, const QString& text, QPaintDevice* device) {
    return QFontMetricsF(font, device).horizontalAdvance(text);
}

}  // namespace

QFont FontToFit(const QFont& font, const QString& text, qreal width, QPaintDevice* device) {
    const qreal full = Advance(font, text, device);
    if (full <= width) return font;

    // Letters grow about in step with the size; hinting may round each one
    // a little either way, so the guess is tried and moved a step at a time.
    QFont fitted = font;
    const auto fits = [&](qreal points) {
        fitted.setPointSizeF(points);
        return Advance(fitted, text, device) <= width;
    };
    qreal points = std::floor(font.pointSizeF() * width / full / PointStep) * PointStep;
    while (points > SmallestPoints && !fits(points)) points -= PointStep;
    while (points + PointStep < font.pointSizeF() && fits(points + PointStep)) points += PointStep;
    fitted.setPointSizeF(points);
    return fitted;
}

}  // namespace window
