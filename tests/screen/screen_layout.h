#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "window/layout.h"

// Where the layout table's elements must show on a screen of 96 dots per
// inch: every edge in twips goes to the nearest pixel, 15 twips a pixel.
int NearestPixel(int twips);
QRect PixelRect(const window::TwipRect& place);
QSize ClientSize();

// A fixed 0x00BBGGRR colour as red, green and blue.
QColor FromBgr(const drill::Colour& colour);

// The elements that can be seen, in the order they are made: the timer and
// the hidden player are left out.
std::vector<const window::ElementLayout*> SeenElements();

// The element whose pixels show at each point of the client area: the one
// made last among those whose place covers it, or null where none lies.
class Owners {
public:
    Owners();
    const window::ElementLayout* At(QPoint point) const;
    // Every point of the element's place that it shows.
    std::vector<QPoint> PointsOf(const window::ElementLayout& element) const;
    // Every point where no element lies.
    std::vector<QPoint> FreePoints() const;

private:
    QSize size_;
    std::vector<const window::ElementLayout*> owner_;
};

const window::ElementLayout& Element(std::string_view role);
