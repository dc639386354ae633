#include "label.h"

#include <QPainter>

#include "qt_colour.h"

namespace window {

Label::Label(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
}

void Label::SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }

void Label::SetForeColour(drill::Colour colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ToQColor(colour));
    setPalette(colours);
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces,
                     text());
}

}  // namespace window
