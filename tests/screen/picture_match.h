#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>

// Where `picture` shows pixel for pixel within `face` of `shot`, centred on
// `button` give or take a pixel (centring leaves half a pixel of freedom
// either way); none if it does not. At least nine tenths of the face must
// be covered by the picture.
std::optional<QPoint> PlacedUnscaled(const QImage& shot, const QImage& picture, const QRect& button,
                                     const QRect& face);
