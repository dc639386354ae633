#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "drill/elements.h"

namespace window {

// A push button that shows a picture instead of a caption: centred on the
// button's face at the picture's own size, never stretched, with whatever
// overhangs the face cut off. The picture may come at several densities;
// the one that suits the screen is drawn.
class PictureButton final : public QPushButton, public drill::ButtonElement {
    Q_OBJECT
public:
    PictureButton(QIcon picture, QWidget* parent);

    void SetVisible(bool visible) override;

    // The picture as drawn on this button's screen.
    QPixmap Picture() const;
    // Where the picture is drawn, in the button's coordinates.
    QRect PictureRect() const;
    // The part of the button the picture may cover: inside its frame.
    QRect FaceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon picture_;
    QSize pictureSize_;  // in device-independent pixels
};

}  // namespace window
