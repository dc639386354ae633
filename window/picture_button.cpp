#include "picture_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <utility>

namespace window {

PictureButton::PictureButton(QString pictureFile, QWidget* parent)
    : QPushButton(parent), pictureFile_(std::move(pictureFile)) {}

const QPixmap& PictureButton::Picture() const {
    if (picture_.isNull()) picture_.load(pictureFile_);
    return picture_;
}

void PictureButton::SetVisible(bool visible) { setVisible(visible); }

QRect PictureButton::FaceRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    return rect().adjusted(frame, frame, -frame, -frame);
}

QRect PictureButton::PictureRect() const {
    const QSize size = Picture().deviceIndependentSize().toSize();
    QRect placed(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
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
