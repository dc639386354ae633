#include "view_controls.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <algorithm>
#include <cstddef>

namespace progress {

QPushButton* Button(const QString& text, const QString& name, const QString& description, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(name);
    button->setAccessibleDescription(description);
    button->setAutoDefault(true);
    return button;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QString DocumentsFile(const QString& name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

void FillPeriodBox(QComboBox& box) {
    for (const PeriodRow& row : Periods) box.addItem(QString::fromUtf8(row.listItem));
    box.setCurrentIndex(1);
}

Period PeriodOf(const QComboBox& box) {
    return Periods[static_cast<std::size_t>(std::max(0, box.currentIndex()))].period;
}

void SaveAskingWhere(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                     const std::function<std::optional<QString>(const QString& file)>& save) {
    const QString file = QFileDialog::getSaveFileName(parent, title, DocumentsFile(suggestedName), filter);
    if (file.isEmpty()) return;
    if (const auto failure = save(file)) QMessageBox::warning(parent, QStringLiteral("Ошибка"), *failure);
}

}  // namespace progress
