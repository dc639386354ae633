#include "table_csv.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QSaveFile>
#include <string>
#include <vector>

#include "journal/csv_writer.h"

namespace progress {

QByteArray TableCsv(const QAbstractItemModel& model) {
    journal::CsvWriter csv;
    std::vector<std::string> fields;
    for (int column = 0; column < model.columnCount(); ++column)
        fields.push_back(model.headerData(column, Qt::Horizontal).toString().replace(u'\n', u' ').toStdString());
    csv.AddRow(fields);
    for (int row = 0; row < model.rowCount(); ++row) {
        fields.clear();
        for (int column = 0; column < model.columnCount(); ++column)
            fields.push_back(model.index(row, column).data().toString().toStdString());
        csv.AddRow(fields);
    }
    return QByteArray::fromStdString(csv.Text());
}

std::optional<QString> SaveCsvBytes(const QByteArray& csv, const QString& file) {
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(csv) == csv.size() && out.commit()) return std::nullopt;
    return QStringLiteral("Таблица не сохранена в файл «%1»: %2.").arg(QDir::toNativeSeparators(file), out.errorString());
}

std::optional<QString> SaveTableCsv(const QAbstractItemModel& model, const QString& file) {
    return SaveCsvBytes(TableCsv(model), file);
}

}  // namespace progress
