#include "message_boxes.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

#include "qt_text.h"

namespace window {

namespace {

// The buttons carry their Russian words and no pictures.
void Letter(QAbstractButton& button, std::string_view label) {
    button.setText(ToQString(label));
    button.setIcon(QIcon());
}

}  // namespace

MessageBoxes::MessageBoxes(QWidget& owner) : owner_(owner) {}

int MessageBoxes::Show(const std::string& text, drill::BoxStyle style, const std::string& title) {
    if (queued_.empty()) return ShowOnScreen(text, style, title);
    const int answer = queued_.front();
    queued_.pop_front();
    return answer;
}

int MessageBoxes::ShowOnScreen(const std::string& text, drill::BoxStyle style,
                               const std::string& title) {
    QMessageBox box(owner_.isVisible() ? &owner_ : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(ToQString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));

    if (style == drill::BoxStyle::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        Letter(*box.button(QMessageBox::Yes), YesLabel);
        Letter(*box.button(QMessageBox::No), NoLabel);
        box.setDefaultButton(QMessageBox::Yes);
        box.exec();
        return box.clickedButton() == box.button(QMessageBox::Yes) ? drill::box_answer::Yes
                                                                    : drill::box_answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    Letter(*box.button(QMessageBox::Ok), OkLabel);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return drill::box_answer::Ok;
}

}  // namespace window
