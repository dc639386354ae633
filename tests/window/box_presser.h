#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

// What a real message box looked like when it was answered.
struct SeenBox {
    bool seen = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList buttonTexts;
    QString defaultButtonText;
    bool ownerVisible = false;
};

// Waits for the next modal message box to come up, notes what it shows,
// then lets `answer` press one of its buttons (or a key) in it.
class BoxPresser {
public:
    using Answer = std::function<void(QMessageBox&)>;

    static Answer Press(QMessageBox::StandardButton which) {
        return [which](QMessageBox& box) { box.button(which)->click(); };
    }

    BoxPresser(Answer answer, const QWidget* owner = nullptr) : answer_(std::move(answer)), owner_(owner) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { TryAnswer(); });
        poll_.start(10);
    }

    const SeenBox& Seen() const { return seen_; }

private:
    void TryAnswer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        poll_.stop();
        seen_.seen = true;
        seen_.title = box->windowTitle();
        seen_.text = box->text();
        seen_.format = box->textFormat();
        seen_.icon = box->icon();
        seen_.modality = box->windowModality();
        for (QAbstractButton* button : box->buttons()) seen_.buttonTexts << button->text();
        if (box->defaultButton() != nullptr) seen_.defaultButtonText = box->defaultButton()->text();
        seen_.ownerVisible = owner_ != nullptr && owner_->isVisible();
        answer_(*box);
    }

    Answer answer_;
    const QWidget* owner_;
    QTimer poll_;
    SeenBox seen_;
};
