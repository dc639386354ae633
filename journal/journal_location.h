#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "journal_reading.h"

namespace journal {

// Where the drills are: a journal file, or the class server through its
// libpq connection service.
struct JournalPlace {
    Source source = Source::LocalJournal;
    QString name;  // the file, or the service
};

// The journal the drill keeps in the pupil's data folder.
QString JournalFile();

// The class server the settings name, if they name a valid one.
std::optional<JournalPlace> ClassServerPlace();

// A read-only connection to a journal, closed with the object. A file that
// is not there is an empty journal: no connection and no failure.
class JournalConnection {
public:
    explicit JournalConnection(const QString& file) : JournalConnection(JournalPlace{Source::LocalJournal, file}) {}
    explicit JournalConnection(const JournalPlace& place);
    ~JournalConnection();
    JournalConnection(const JournalConnection&) = delete;
    JournalConnection& operator=(const JournalConnection&) = delete;

    bool IsOpen() const { return db_.isOpen(); }
    const QSqlDatabase& Database() const { return db_; }
    // Why the journal could not be opened, as a sentence in Russian.
    const std::optional<QString>& Failure() const { return failure_; }
    // True when the file is there but holds no journal yet.
    bool Empty() const { return empty_; }

private:
    QString name_;
    QSqlDatabase db_;
    std::optional<QString> failure_;
    bool empty_ = false;
};

}  // namespace journal
