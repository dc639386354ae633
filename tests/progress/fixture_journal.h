#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Journals written for the tests as the drill writes them: the journal's own
// schema, drills and answers inserted with bound values.
namespace fixture {

struct Answer {
    int operation;  // 1 + 2 - 3 x 4 :
    int first;
    int second;
    bool right;
    int milliseconds;
};

struct Drill {
    QString id;
    QString pupil;
    QDateTime started;  // UTC
    int offsetSeconds;
    int operationKind;
    QString operationName;
    int level;
    int minutes;
    QString ending;  // "time-up", "closed", "unfinished"
    qint64 endedAfterMs;  // from the start; < 0 for none
    int problems;
    int right;
    bool imported;
    std::vector<Answer> answers;
};

// `count` answers to one problem, the first `wrong` of them wrong, the i-th
// taking `firstMs + i * stepMs`.
std::vector<Answer> Repeated(int operation, int first, int second, int count, int wrong, int firstMs = 2000,
                             int stepMs = 1000);
std::vector<Answer> Joined(std::initializer_list<std::vector<Answer>> parts);

// Writes a new journal with these drills; what SQLite said if it refused.
std::optional<QString> WriteJournal(const QString& file, const std::vector<Drill>& drills);

// The small journal the model and window tests share, around `now`: two
// pupils, a week's edge, a month's edge, an imported drill and one closed
// halfway (see fixture_journal.cpp for the figures).
QDateTime FixtureNow();
std::vector<Drill> FixtureDrills(const QDateTime& now = FixtureNow());

}  // namespace fixture
