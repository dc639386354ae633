#include "screen_layout.h"

#include <cmath>
#include <stdexcept>
#include <string>

int NearestPixel(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

QRect PixelRect(const window::TwipRect& place) {
    const QPoint topLeft(NearestPixel(place.left), NearestPixel(place.top));
    const QPoint end(NearestPixel(place.left + place.width), NearestPixel(place.top + place.height));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QSize ClientSize() {
    return {NearestPixel(window::ClientWidthTwips), NearestPixel(window::ClientHeightTwips)};
}

QColor FromBgr(const drill::Colour& colour) {
    if (colour.isSystem) throw std::invalid_argument("a system colour has no fixed value");
    const auto channel = [&](int shift) { return static_cast<int>((colour.value >> shift) & 0xFFu); };
    return QColor(channel(0), channel(8), channel(16));
}

std::vector<const window::ElementLayout*> SeenElements() {
    std::vector<const window::ElementLayout*> seen;
    for (const auto& row : window::Layout)
        if (row.place && row.kind != window::ElementKind::Player) seen.push_back(&row);
    return seen;
}

Owners::Owners() : size_(ClientSize()), owner_(static_cast<std::size_t>(size_.width() * size_.height()), nullptr) {
    for (const auto* element : SeenElements()) {
        const QRect place = PixelRect(*element->place) & QRect(QPoint(0, 0), size_);
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                owner_[static_cast<std::size_t>(y * size_.width() + x)] = element;
    }
}

const window::ElementLayout* Owners::At(QPoint point) const {
    if (!QRect(QPoint(0, 0), size_).contains(point)) return nullptr;
    return owner_[static_cast<std::size_t>(point.y() * size_.width() + point.x())];
}

std::vector<QPoint> Owners::PointsOf(const window::ElementLayout& element) const {
    std::vector<QPoint> points;
    for (int y = 0; y < size_.height(); ++y)
        for (int x = 0; x < size_.width(); ++x)
            if (At({x, y}) == &element) points.emplace_back(x, y);
    return points;
}

std::vector<QPoint> Owners::FreePoints() const {
    std::vector<QPoint> points;
    for (int y = 0; y < size_.height(); ++y)
        for (int x = 0; x < size_.width(); ++x)
            if (At({x, y}) == nullptr) points.emplace_back(x, y);
    return points;
}

const window::ElementLayout& Element(std::string_view role) {
    for (const auto& row : window::Layout)
        if (row.role == role) return row;
    throw std::invalid_argument("no element " + std::string(role) + " in the layout");
}
