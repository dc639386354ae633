#pragma once

#include <QLabel>

#include "drill/elements.h"
#include "layout.h"

namespace window {

// A caption on the window's own background: nothing but its text is drawn,
// so the window's colour shows through. A trailing blank takes its room, so
// "7 + 5 = " set against the right edge ends one blank short of it.
//
// The caption wraps at word boundaries, unless the label keeps it on one
// line: then a caption too wide for the label is drawn in a smaller size of
// the label's font, just small enough to fit, on the line where the full
// size would have set it.
class Label final : public QLabel, public drill::LabelElement {
    Q_OBJECT
public:
    explicit Label(QWidget* parent);

    void SetCaption(const std::string& caption) override;
    void SetForeColour(drill::Colour colour) override;

    void SetFit(CaptionFit fit);
    CaptionFit Fit() const { return fit_; }
    // The font the caption is drawn in.
    QFont CaptionFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaptionFit fit_ = CaptionFit::Wrap;
};

}  // namespace window
