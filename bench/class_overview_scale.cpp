// The teacher's class overview at a school's scale: a PostgreSQL the
// benchmark starts itself (as the tests do) holding one school year of
// PUPILS pupils in classes of 30, DRILLS five-minute drills each (about 67
// answers a drill), then the time ReadClassOverview takes for one class as
// its teacher, against reading one pupil's drills and answers and the
// whole class's.
//
//   class_overview_scale [PUPILS [DRILLS [FILLERS]]]    defaults: 500 150 2
//
// Each pupil's year goes in as that pupil, in one transaction that the
// server makes with generate_series, through the schema's own triggers: the
// checks and the summaries are kept drill by drill as when drills arrive.
// Prints the fill's time, the tables' rows and sizes, and the reads' times.
#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "journal/class_overview.h"
#include "journal/journal_reading.h"
#include "postgres_server.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const fs::path ServerSchema = fs::path(TSIFROKRUT_SOURCE) / "journal" / "class_server.sql";
constexpr int ClassSize = 30;

// One pupil's school year from 1 September, as pupil :p with :drills
// drills: operations and levels in turn, every tenth a practice; answers
// more often right and quick as the year goes on.
const char* const YearOfDrills = R"SQL(BEGIN;
CREATE TEMPORARY TABLE plan ON COMMIT DROP AS
SELECT k, md5(:p || '-' || k)::uuid AS id,
       timestamptz '2025-09-01 12:00+00' + ((k - 1) * 270 / :drills) * interval '1 day'
           + ((:p * 37 + k * 11) % 240) * interval '1 minute' AS started,
       CASE WHEN k % 10 = 0 THEN 3 ELSE 1 + (k + :p) % 6 END AS kind,
       CASE WHEN k % 10 = 0 THEN 0 ELSE 1 + (k / 30 + :p) % 5 END AS level,
       55 + (:p * 13 + k * 7) % 25 AS n
FROM generate_series(1, :drills) AS k;
CREATE TEMPORARY TABLE given ON COMMIT DROP AS
SELECT g.id, g.i, g.op, g.a, g.b,
       CASE g.op WHEN 1 THEN g.a + g.b WHEN 2 THEN g.a - g.b WHEN 3 THEN g.a * g.b ELSE g.a / g.b END AS expected,
       (:p * 7 + g.k * 13 + g.i * 31) % 100 >= greatest(3, 15 - g.k / 12) AS right_one,
       600 + (:p * 101 + g.k * 37 + g.i * 53) % greatest(900, 4500 - g.k * 25) AS ms
FROM (SELECT p.id, p.k, i,
             CASE WHEN p.kind <= 4 THEN p.kind ELSE 1 + (i + p.k) % 4 END AS op,
             0 AS a, 0 AS b
      FROM plan AS p, generate_series(1, p.n) AS i) AS s0,
     LATERAL (SELECT s0.id, s0.k, s0.i, s0.op,
                     CASE s0.op WHEN 1 THEN 1 + (s0.i * 7 + s0.k) % 10
                                WHEN 2 THEN (1 + (s0.i * 3 + s0.k) % 10) + (1 + (s0.i * 7 + :p) % 10)
                                WHEN 3 THEN 2 + (s0.i * 7 + s0.k) % 8
                                ELSE (2 + (s0.i * 5 + s0.k) % 8) * (2 + (s0.i * 3 + :p) % 8) END AS a,
                     CASE s0.op WHEN 1 THEN 1 + (s0.i * 3 + :p) % 10
                                WHEN 2 THEN 1 + (s0.i * 3 + s0.k) % 10
                                WHEN 3 THEN 2 + (s0.i * 3 + :p) % 8
                                ELSE 2 + (s0.i * 5 + s0.k) % 8 END AS b) AS g;
INSERT INTO tsifrokrut.drills (id, pupil, machine, started_at, started_offset, ended_at, ended_offset,
    operation_kind, operation_name, level, minutes, ending, problems, right_answers, origin)
SELECT p.id, 'x', 'класс', p.started, 10800, p.started + interval '5 minutes', 10800, p.kind, 'действие',
       p.level, 5, 'time-up', c.n, c.r, CASE WHEN p.level = 0 THEN 'practice' ELSE 'drill' END
FROM plan AS p JOIN (SELECT id, count(*) AS n, count(*) FILTER (WHERE right_one) AS r FROM given GROUP BY id) AS c
     ON c.id = p.id
ORDER BY p.started, p.id;
INSERT INTO tsifrokrut.answers (drill_id, position, operation, first_number, second_number, expected, typed,
    value_read, is_right, milliseconds)
SELECT id, i, op, a, b, expected, CASE WHEN right_one THEN expected ELSE expected + 1 END::text,
       CASE WHEN right_one THEN expected ELSE expected + 1 END, right_one, ms
FROM given;
COMMIT;)SQL";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The median and the slowest of `rounds` runs of `read`, after one to warm up.
std::pair<double, double> Timed(int rounds, const std::function<void()>& read) {
    read();
    std::vector<double> took;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        read();
        took.push_back(Seconds(Clock::now() - start));
    }
    std::sort(took.begin(), took.end());
    return {took[took.size() / 2], took.back()};
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int pupils = argc > 1 ? std::stoi(argv[1]) : 500;
    const int drills = argc > 2 ? std::stoi(argv[2]) : 150;
    const int fillers = argc > 3 ? std::stoi(argv[3]) : 2;
    const int classes = (pupils + ClassSize - 1) / ClassSize;

    PostgresServer server;
    server.Sql("postgres", "CREATE DATABASE school");
    server.SqlFile("school", ServerSchema);
    server.Sql("school", "SELECT count(tsifrokrut.add_pupil('pupil_' || n, 'Ученик ' || lpad(n::text, 4, '0'), "
                         "((n - 1) / " + std::to_string(ClassSize) + " + 1) || 'А')) "
                         "FROM generate_series(1, " + std::to_string(pupils) + ") AS n;"
                         "SELECT count(tsifrokrut.add_teacher('teacher_' || c, 'Учитель ' || c, ARRAY[c || 'А'])) "
                         "FROM generate_series(1, " + std::to_string(classes) + ") AS c");

    const auto fillStart = Clock::now();
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < fillers; ++t) {
        threads.emplace_back([&] {
            for (int p = ++next; p <= pupils && !failed; p = ++next) {
                try {
                    server.Sql("school", YearOfDrills, {{"p", std::to_string(p)}, {"drills", std::to_string(drills)}},
                               "pupil_" + std::to_string(p));
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "pupil %d: %s\n", p, e.what());
                    failed = true;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    if (failed) return 1;
    const double fillSeconds = Seconds(Clock::now() - fillStart);
    server.Sql("school", "VACUUM ANALYZE");

    std::printf("pupils %d in %d classes, drills a pupil %d, filled by %d connections at once\n", pupils, classes,
                drills, fillers);
    std::printf("fill through the triggers: %.1f s (%.1f ms a drill)\n", fillSeconds,
                fillSeconds * 1000.0 / (pupils * drills));
    std::printf("%s\n", server.Sql("school",
                    "SELECT format('%-18s %10s rows %9s table %9s indexes', c.relname, c.reltuples::bigint, "
                    "pg_size_pretty(pg_table_size(c.oid)), pg_size_pretty(pg_indexes_size(c.oid))) "
                    "FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
                    "WHERE n.nspname = 'tsifrokrut' AND c.relkind = 'r' ORDER BY pg_total_relation_size(c.oid) DESC")
                    .c_str());
    std::printf("bytes a pupil-year, tables and indexes: %s\n",
                server.Sql("school", "SELECT sum(pg_total_relation_size(c.oid))::bigint / " + std::to_string(pupils) +
                                         " FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
                                         "WHERE n.nspname = 'tsifrokrut' AND c.relkind = 'r'")
                    .c_str());

    server.SetServices({{"teacher", "school", "teacher_1"}});
    const QString name = QStringLiteral("bench-teacher");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setConnectOptions(QStringLiteral("service=teacher"));
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", db.lastError().text().toStdString().c_str());
            return 1;
        }
        // The last school day of the year filled.
        const QDate today = QDate(2025, 9, 1).addDays(270);
        journal::ClassOverview overview;
        const auto [overviewMedian, overviewSlowest] = Timed(5, [&] {
            overview = journal::ReadClassOverview(db, QStringLiteral("1А"), today);
        });
        if (overview.failure || overview.pupils.empty()) {
            std::fprintf(stderr, "no overview: %s\n", overview.failure.value_or(QString()).toStdString().c_str());
            return 1;
        }
        std::size_t answers = 0;
        const auto [pupilMedian, pupilSlowest] = Timed(3, [&] {
            const auto read = journal::ReadDrills(db, journal::Source::ClassServer, QStringLiteral("pupil_1"));
            answers = journal::ReadAnswers(db, read.drills, journal::Source::ClassServer, QStringLiteral("pupil_1"))
                          .answers.size();
        });
        std::size_t classAnswers = 0;
        const auto [classMedian, classSlowest] = Timed(1, [&] {
            const auto read = journal::ReadDrills(db, journal::Source::ClassServer);
            classAnswers = journal::ReadAnswers(db, read.drills, journal::Source::ClassServer).answers.size();
        });
        std::printf("class overview of %zu pupils (%zu hardest facts): median %.3f s, slowest %.3f s\n",
                    overview.pupils.size(), overview.hardestFacts.size(), overviewMedian, overviewSlowest);
        std::printf("one pupil's drills and answers (%zu answers): median %.3f s, slowest %.3f s\n", answers,
                    pupilMedian, pupilSlowest);
        std::printf("the whole class's drills and answers (%zu answers): %.3f s\n", classAnswers, classMedian);
        (void)classSlowest;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return 0;
}
