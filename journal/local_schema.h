#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <span>
#include <string_view>
#include <vector>

namespace journal {

// One step of the journal's schema: the statements that move a journal of
// version `version - 1` to `version`. PRAGMA user_version holds the version
// a journal has; 0 is a new, empty file.
struct SchemaStep {
    int version;
    std::vector<std::string_view> statements;
};

// Every step so far, oldest first; docs/journal.md shows the layout they make.
std::span<const SchemaStep> LocalSchemaSteps();

struct Migration {
    enum class Outcome {
        Done,   // the journal is at the last step's version
        Newer,  // a later program made it: left as it is
        Failed,
    };
    Outcome outcome = Outcome::Done;
    int foundVersion = 0;
    QSqlError error;
};

// Moves the journal open on `db` forward through the steps it lacks, each in
// a transaction of its own, so that a failed step leaves the journal at the
// version before it.
Migration Migrate(QSqlDatabase& db, std::span<const SchemaStep> steps = LocalSchemaSteps());

}  // namespace journal
