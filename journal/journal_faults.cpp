#include "journal_faults.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "fault_note.h"

namespace journal {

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

std::vector<QString> NotedJournalFaults(const QString& faultNote, std::int64_t lastKeptUtcMs) {
    constexpr std::size_t MostShown = 5;
    std::vector<QString> shown;
    if (faultNote.isEmpty()) return shown;
    const std::vector<journal::Fault> noted = journal::NotedFaults(faultNote.toStdString());
    for (auto fault = noted.rbegin(); fault != noted.rend() && shown.size() < MostShown; ++fault) {
        if (fault->at.utcMilliseconds <= lastKeptUtcMs) continue;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(fault->at.utcMilliseconds, Qt::OffsetFromUTC,
                                                            fault->at.offsetSeconds);
        shown.push_back(at.toString(QStringLiteral("dd.MM.yyyy, HH:mm")) + QStringLiteral(" — ") +
                        QString::fromStdString(fault->reason));
    }
    return shown;
}

}  // namespace journal
