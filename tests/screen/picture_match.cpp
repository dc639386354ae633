/*
 * Checks whether a picture appears unscaled on a screenshot by working out where it would sit if
 * centred on the button, then trying that spot and its eight neighbours. Only the pixels falling
 * inside the face are compared, and the first origin that matches is returned.
 */
#include "picture_match.h"

std::optional<QPoint> PlacedUnscaled(const QImage& shot, const QImage& picture, const QRect& button,
                                     const QRect& face) {
    // Integer division drops the half pixel: for a button 100 wide and a picture 51 wide, the
    // offset is 24 where the true centre is 24.5.
    const QPoint centred = button.topLeft() + QPoint((button.width() - picture.width()) / 2,
                                                     (button.height() - picture.height()) / 2);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint origin = centred + QPoint(dx, dy);
            const QRect shown = face & QRect(origin, picture.size());
            // For a 40×40 face (1600 pixels), an origin whose overlap covers fewer than 1440
            // pixels is skipped.
            if (shown.width() * shown.height() < face.width() * face.height() * 9 / 10) continue;
            bool same = true;
            for (int y = shown.top(); y <= shown.bottom() && same; ++y)
                for (int x = shown.left(); x <= shown.right() && same; ++x)
                    same = shot.pixelColor(x, y).rgb() == picture.pixelColor(QPoint(x, y) - origin).rgb();
            if (same) return origin;
        }
    }
    return std::nullopt;
}
