#include "journal_location.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>
#include <atomic>

#include "journal_reading.h"

namespace progress {

QString JournalFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("journal.sqlite"));
}

namespace {

QString NewConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("progress-%1").arg(++count);
}

QString Unreadable(const QString& file, const QString& why) {
    return QStringLiteral("Журнал занятий «%1» не читается: %2").arg(QDir::toNativeSeparators(file), why);
}

}  // namespace

JournalConnection::JournalConnection(const QString& file) : name_(NewConnectionName()) {
    const QFileInfo info(file);
    if (!info.exists()) {
        empty_ = true;
        return;
    }
    if (!info.isFile()) {
        failure_ = Unreadable(file, QStringLiteral("на его месте папка или особый файл."));
        return;
    }
    if (!info.isReadable()) {
        failure_ = Unreadable(file, QStringLiteral("нет прав на чтение файла."));
        return;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    if (!db_.isValid()) {
        failure_ = Unreadable(file, QStringLiteral("в системе нет драйвера SQLite для Qt."));
        return;
    }
    db_.setDatabaseName(file);
    // Read-only: the view never changes the journal the drill keeps.
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db_.open()) {
        failure_ = Unreadable(file, db_.lastError().databaseText() + QLatin1Char('.'));
        return;
    }
    if (const auto schema = CheckSchema(db_)) {
        if (schema->isEmpty()) {
            empty_ = true;
        } else {
            failure_ = *schema;
        }
        db_.close();
    }
}

JournalConnection::~JournalConnection() {
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
}

}  // namespace progress
