#include "qt_colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace window {

namespace {

// A translucent colour as it looks over `ground`, so that it stays the same
// grey behind whatever the window is painted with.
QColor Opaque(QColor colour, QColor ground) {
    const float a = colour.alphaF();
    const auto mix = [a](float over, float under) { return a * over + (1.0f - a) * under; };
    return QColor::fromRgbF(mix(colour.redF(), ground.redF()), mix(colour.greenF(), ground.greenF()),
                            mix(colour.blueF(), ground.blueF()));
}

QColor SystemColour(drill::SystemColour index) {
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case drill::SystemColour::ButtonFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case drill::SystemColour::GrayText:
        return Opaque(palette.color(QPalette::Active, QPalette::PlaceholderText),
                      palette.color(QPalette::Active, QPalette::Window));
    case drill::SystemColour::ButtonText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

}  // namespace

QColor ToQColor(drill::Colour colour) {
    if (colour.isSystem) return SystemColour(static_cast<drill::SystemColour>(colour.value));
    const auto channel = [&](int shift) { return static_cast<int>((colour.value >> shift) & 0xFFu); };
    return QColor(channel(0), channel(8), channel(16));
}

}  // namespace window
