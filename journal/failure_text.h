#pragma once

#include <QSqlError>
#include <string>

namespace journal {

// Why SQLite refused, in words a teacher can act on, such as "на диске не
// осталось места".
std::string SqliteReason(const QSqlError& error);

// Whether SQLite found the file damaged or not a database at all.
bool IsDamage(const QSqlError& error);

}  // namespace journal
