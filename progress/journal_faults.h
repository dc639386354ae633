#pragma once

#include <QString>
#include <vector>

class QSqlDatabase;

namespace progress {

// The journal's own faults that its files still show, each a sentence in
// Russian: damaged journals the drill set aside, and lines of the old results
// file that could not be carried over.
std::vector<QString> JournalFaults(const QString& journalFile, const QSqlDatabase* db);

}  // namespace progress
