#pragma once

#include <QString>
#include <optional>

class QAbstractItemModel;

namespace progress {

// The table as shown, in its order, as CSV: UTF-8, a header row, fields
// separated by commas, lines ended by CR LF.
QByteArray TableCsv(const QAbstractItemModel& model);

// Writes the table to `file` whole or not at all; why not, in Russian.
std::optional<QString> SaveTableCsv(const QAbstractItemModel& model, const QString& file);

}  // namespace progress
