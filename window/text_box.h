#pragma once

#include <QLineEdit>

#include "drill/elements.h"

namespace window {

// A single-line text box. Every character typed into it is announced with
// its code before the box itself handles the key, and the key then goes on
// as usual: Enter is announced as 13 and is not swallowed.
class TextBox final : public QLineEdit, public drill::TextBoxElement {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetEnabled(bool enabled) override;
    void SetFocus() override;

signals:
    void keyPressed(int characterCode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace window
