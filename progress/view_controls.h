#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "figures/period.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace progress {

// The view's controls as its pages build them alike.

// A push button with its screen-reader name and description.
QPushButton* Button(const QString& text, const QString& name, const QString& description, QWidget* parent);

// A label naming `buddy`, whose mnemonic moves the focus there.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent);

// `name` in the user's documents folder.
QString DocumentsFile(const QString& name);

// The periods of figures/period.h listed in `box`, the last month chosen.
void FillPeriodBox(QComboBox& box);

// The period chosen in a box filled by FillPeriodBox.
Period PeriodOf(const QComboBox& box);

// Asks where to save, offering `suggestedName` in the documents folder, and
// saves there with `save`; its failure is shown in a warning.
void SaveAskingWhere(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                     const std::function<std::optional<QString>(const QString& file)>& save);

}  // namespace progress
