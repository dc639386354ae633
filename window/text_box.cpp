#include "text_box.h"

#include <QKeyEvent>

namespace window {

namespace {

constexpr int EnterCode = 13;

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

std::string TextBox::Text() const { return text().toStdString(); }

void TextBox::SetText(const std::string& text) { setText(QString::fromStdString(text)); }

void TextBox::SetEnabled(bool enabled) { setEnabled(enabled); }

void TextBox::SetFocus() { setFocus(Qt::OtherFocusReason); }

// Held keys repeat, and every repeat is a character typed.
void TextBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit keyPressed(EnterCode);
    } else {
        for (const QChar character : event->text()) emit keyPressed(character.unicode());
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace window
