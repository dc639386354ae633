#pragma once

#include <QString>
#include <optional>

class QAbstractItemModel;

namespace progress {

// The table as shown, in its order, as CSV (journal/csv_writer.h) with a
// header row.
QByteArray TableCsv(const QAbstractItemModel& model);

// Writes `csv` to `file` whole or not at all; why not, in Russian.
std::optional<QString> SaveCsvBytes(const QByteArray& csv, const QString& file);

// Writes the table to `file` whole or not at all; why not, in Russian.
std::optional<QString> SaveTableCsv(const QAbstractItemModel& model, const QString& file);

}  // namespace progress
