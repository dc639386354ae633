#include "combo_box.h"

#include <QLineEdit>

#include "qt_text.h"

namespace window {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    // QComboBox matches the typed text against its items when the edit ends
    // and then reports an activation as if the item had been picked. Those
    // reports arrive between these two connections: slots run in the order
    // they were connected, and the list's own one is made by setLineEdit.
    auto* edit = new QLineEdit(this);
    const auto beginEdit = [this] { finishingEdit_ = true; };
    const auto endEdit = [this] { finishingEdit_ = false; };
    connect(edit, &QLineEdit::returnPressed, this, beginEdit);
    connect(edit, &QLineEdit::editingFinished, this, beginEdit);
    setLineEdit(edit);
    connect(edit, &QLineEdit::returnPressed, this, endEdit);
    connect(edit, &QLineEdit::editingFinished, this, endEdit);

    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // what is typed stays as typed, never completed to an item
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (finishingEdit_) return;
        pickedIndex_ = index;
        emit picked();
    });
}

void ComboBox::SetItems(std::span<const std::string_view> items) {
    for (const std::string_view item : items)
        addItem(ToQString(item));
    SetText("");
}

void ComboBox::SetEnabled(bool enabled) { setEnabled(enabled); }

void ComboBox::SetText(const std::string& text) {
    pickedIndex_ = -1;
    setCurrentIndex(-1);
    setEditText(QString::fromStdString(text));
}

int ComboBox::ListIndex() const {
    return pickedIndex_ >= 0 && currentText() == itemText(pickedIndex_) ? pickedIndex_ : -1;
}

}  // namespace window
