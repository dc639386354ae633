#include "table_csv.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace progress {

namespace {

QString Field(QString text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

QByteArray TableCsv(const QAbstractItemModel& model) {
    QString csv;
    QStringList fields;
    for (int column = 0; column < model.columnCount(); ++column)
        fields << Field(model.headerData(column, Qt::Horizontal).toString());
    csv += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        fields.clear();
        for (int column = 0; column < model.columnCount(); ++column)
            fields << Field(model.index(row, column).data().toString());
        csv += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

std::optional<QString> SaveTableCsv(const QAbstractItemModel& model, const QString& file) {
    QSaveFile out(file);
    const QByteArray csv = TableCsv(model);
    if (out.open(QIODevice::WriteOnly) && out.write(csv) == csv.size() && out.commit()) return std::nullopt;
    return QStringLiteral("Таблица не сохранена в файл «%1»: %2.").arg(QDir::toNativeSeparators(file), out.errorString());
}

}  // namespace progress
