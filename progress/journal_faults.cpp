#include "journal_faults.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace progress {

std::vector<QString> JournalFaults(const QString& journalFile, const QSqlDatabase* db) {
    std::vector<QString> faults;
    const QFileInfo journal(journalFile);
    // The drill moves a damaged journal aside as journal.damaged-YYYYMMDD-HHMMSS.sqlite.
    const QString pattern = journal.completeBaseName() + QStringLiteral(".damaged-*.") + journal.suffix();
    const QStringList aside = journal.dir().entryList({pattern}, QDir::Files, QDir::Name);
    for (const QString& name : aside) {
        faults.push_back(QStringLiteral("Журнал был повреждён; прежние занятия остались в файле «%1», "
                                        "а новый журнал начат заново.")
                             .arg(QDir::toNativeSeparators(journal.dir().filePath(name))));
    }
    if (db == nullptr || !db->isOpen()) return faults;
    QSqlQuery q(*db);
    if (q.exec(QStringLiteral("SELECT file, skipped FROM imports WHERE skipped > 0 ORDER BY imported_utc"))) {
        while (q.next()) {
            faults.push_back(QStringLiteral("Из файла «%1» не перенесено строк, которые не удалось разобрать: %2.")
                                 .arg(q.value(0).toString())
                                 .arg(q.value(1).toLongLong()));
        }
    }
    return faults;
}

}  // namespace progress
