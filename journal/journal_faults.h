#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QSqlDatabase;

namespace journal {

// The journal's own faults that its files still show, each a sentence in
// Russian: damaged journals the drill set aside, and lines of the old results
// file that could not be carried over.
std::vector<QString> JournalFaults(const QString& journalFile, const QSqlDatabase* db);

// The faults the drill noted (see journal/fault_note.h) since the journal
// last kept a drill of its own, which shows it works again, newest first and
// at most five, each with its local date and time.
std::vector<QString> NotedJournalFaults(const QString& faultNote, std::int64_t lastKeptUtcMs);

}  // namespace journal
