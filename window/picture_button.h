#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

#include "drill/elements.h"

namespace window {

// A push button that shows a picture instead of a caption: centred on the
// button's face at the picture's own size, never stretched, with whatever
// overhangs the face cut off. The picture file is read when the picture is
// first needed, which is when the button is first painted.
class PictureButton final : public QPushButton, public drill::ButtonElement {
    Q_OBJECT
public:
    PictureButton(QString pictureFile, QWidget* parent);

    void SetVisible(bool visible) override;

    const QPixmap& Picture() const;
    bool PictureRead() const { return !picture_.isNull(); }
    // Where the picture is drawn, in the button's coordinates.
    QRect PictureRect() const;
    // The part of the button the picture may cover: inside its frame.
    QRect FaceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString pictureFile_;
    mutable QPixmap picture_;
};

}  // namespace window
