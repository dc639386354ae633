#include "picture_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

namespace window {

namespace {

// The picture's own size is that of its plainest copy.
QSize SmallestSize(const QIcon& picture) {
    const QList<QSize> sizes = picture.availableSizes();
    if (sizes.isEmpty()) return {};
    return *std::min_element(sizes.begin(), sizes.end(),
                             [](QSize a, QSize b) { return a.width() * a.height() < b.width() * b.height(); });
}

}  // namespace

PictureButton::PictureButton(QIcon picture, QWidget* parent)
    : QPushButton(parent), picture_(std::move(picture)), pictureSize_(SmallestSize(picture_)) {}

void PictureButton::SetVisible(bool visible) { setVisible(visible); }

QPixmap PictureButton::Picture() const { return picture_.pixmap(pictureSize_, devicePixelRatioF()); }

QRect PictureButton::FaceRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    return rect().adjusted(frame, frame, -frame, -frame);
}

QRect PictureButton::PictureRect() const {
    QRect placed(QPoint((width() - pictureSize_.width()) / 2, (height() - pictureSize_.height()) / 2),
                 pictureSize_);
    // A pressed button's picture sinks by a pixel, as its face does.
    if (isDown()) placed.translate(1, 1);
    return placed;
}

void PictureButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(FaceRect());
    painter.drawPixmap(PictureRect(), Picture());
}

}  // namespace window
