#include "label.h"

#include <QFontMetricsF>
#include <QPainter>

#include "caption_fit.h"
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

void Label::SetFit(CaptionFit fit) {
    fit_ = fit;
    setWordWrap(fit == CaptionFit::Wrap);
    update();
}

QFont Label::CaptionFont() {
    if (fit_ == CaptionFit::Wrap) return font();
    return FontToFit(font(), text(), contentsRect().width(), this);
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int flags = static_cast<int>(alignment()) | Qt::TextIncludeTrailingSpaces;
    if (fit_ == CaptionFit::Wrap) {
        painter.drawText(contentsRect(), flags | Qt::TextWordWrap, text());
        return;
    }
    const QFont drawn = CaptionFont();
    // The smaller letters stand on the baseline of the full-size ones.
    QRectF area = contentsRect();
    area.setTop(area.top() + QFontMetricsF(font(), this).ascent() - QFontMetricsF(drawn, this).ascent());
    painter.setFont(drawn);
    painter.drawText(area, flags | Qt::TextSingleLine, text());
}

}  // namespace window
