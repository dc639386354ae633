#pragma once

#include <QLabel>

#include "drill/elements.h"

namespace window {

// A caption on the window's own background: nothing but its text is drawn,
// so the window's colour shows through. The caption wraps at word
// boundaries, and a trailing blank takes its room, so "7 + 5 = " set
// against the right edge ends one blank short of it.
class Label final : public QLabel, public drill::LabelElement {
    Q_OBJECT
public:
    explicit Label(QWidget* parent);

    void SetCaption(const std::string& caption) override;
    void SetForeColour(drill::Colour colour) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace window
