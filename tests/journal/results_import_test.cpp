#include "journal/results_import.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "journal_files.h"
#include "results/windows1251.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;
using namespace journal;

namespace {

// A results file as the program may have left it: lines of two locales, an
// ISO date, a 12-hour clock, a line from before a crash without its line
// end, and lines the program never writes.
const char* const FileLines[] = {
    "03.12.2026, 14:05:09 MSK. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.\r\n",
    "12/13/26, 2:05:09 PM UTC. Случайные действия-5, 5 мин., примеров: 300000, решено правильно: 60000.\r\n",
    "мусор\r\n",
    "12/3/26, 9:00:00 AM UTC. 4 действия-1, 1 мин., примеров: 0, решено правильно: 0.\r\n",
    "\r\n",
    "2026-12-04, 8:15:00. Деление-4, 2 мин., примеров: 7, решено правильно: 7.\r\n",
    "04.12.2026, 10:00:00. Умножение-6, 2 мин., примеров: 7, решено правильно: 7.\r\n",
    "31.02.2026, 10:00:00. Умножение-3, 2 мин., примеров: 7, решено правильно: 7.\r\n",
    "03.12.2026, 14:05:09 MSK. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.\r\n",
    "05.12.2026, 25:00:00. Вычитание-1, 1 мин., примеров: 1, решено правильно: 1.\r\n",
    "05.12.2026, 7:00:00. Вычитание-1, 1 мин., примеров: 2, решено правильно: 1.",
};

std::string FileBytes() {
    std::string text;
    for (const char* line : FileLines) text += line;
    return results::ToWindows1251(text);
}

std::int64_t LocalMilliseconds(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch();
}

// A journal that began after every line of the file: all of them come in.
const WallTime AfterEveryLine{std::numeric_limits<std::int64_t>::max(), 0};

struct Expected {
    const char* operation;
    std::uint8_t kind;
    std::uint8_t level;
    std::uint8_t minutes;
    std::uint32_t problems;
    std::uint32_t right;
    std::int64_t ended;
};

TEST(ResultsImport, ReadsEveryLineTheProgramCanHaveWritten) {
    const ResultsFileDrills read = ReadResultsFile(FileBytes(), "Маша", "класс-3", "ru_RU");
    EXPECT_EQ(read.skipped, 5u);  // rubbish, empty, level 6, 31 February, hour 25
    const Expected expected[] = {
        {"Сложение", 1, 2, 3, 25, 23, LocalMilliseconds(2026, 12, 3, 14, 5, 9)},
        {"Случайные действия", 6, 5, 5, 300000, 60000, LocalMilliseconds(2026, 12, 13, 14, 5, 9)},
        {"4 действия", 5, 1, 1, 0, 0, LocalMilliseconds(2026, 12, 3, 9, 0, 0)},
        {"Деление", 4, 4, 2, 7, 7, LocalMilliseconds(2026, 12, 4, 8, 15, 0)},
        {"Сложение", 1, 2, 3, 25, 23, LocalMilliseconds(2026, 12, 3, 14, 5, 9)},
        {"Вычитание", 2, 1, 1, 2, 1, LocalMilliseconds(2026, 12, 5, 7, 0, 0)},
    };
    ASSERT_EQ(read.drills.size(), std::size(expected));
    for (std::size_t i = 0; i < read.drills.size(); ++i) {
        const StoredDrill& d = read.drills[i];
        const Expected& e = expected[i];
        EXPECT_EQ(d.choices.operationName, e.operation) << i;
        EXPECT_EQ(d.choices.operationKind, e.kind) << i;
        EXPECT_EQ(d.choices.level, e.level) << i;
        EXPECT_EQ(d.choices.minutes, e.minutes) << i;
        EXPECT_EQ(d.problems, e.problems) << i;
        EXPECT_EQ(d.right, e.right) << i;
        ASSERT_TRUE(d.ended) << i;
        EXPECT_EQ(d.ended->utcMilliseconds, e.ended) << i;
        EXPECT_EQ(d.started.utcMilliseconds, e.ended - 60'000LL * e.minutes) << i;
        EXPECT_EQ(d.ending, Ending::TimeUp) << i;
        EXPECT_EQ(d.origin, Origin::Import) << i;
        EXPECT_EQ(d.pupil, "Маша") << i;
        EXPECT_EQ(d.machine, "класс-3") << i;
    }
    // The same line twice is two drills; the same file always the same ones.
    EXPECT_NE(read.drills[0].id, read.drills[4].id);
    const ResultsFileDrills again = ReadResultsFile(FileBytes(), "Маша", "класс-3", "ru_RU");
    for (std::size_t i = 0; i < read.drills.size(); ++i) EXPECT_EQ(again.drills[i].id, read.drills[i].id);
}

TEST(ResultsImport, ImportsAFileOnceEvenWhenAskedTwice) {
    ScratchDirectory scratch;
    WriteBytes("Результаты.txt", FileBytes());
    const fs::path file = JournalIn(scratch.Path());
    LocalStore store(file);
    ASSERT_EQ(store.Open(), std::nullopt);

    ImportOutcome first;
    ASSERT_EQ(ImportResultsFile(store, "Результаты.txt", "Маша", "класс-3", AfterEveryLine, first), std::nullopt);
    EXPECT_FALSE(first.alreadyImported);
    EXPECT_EQ(first.added, 6u);
    EXPECT_EQ(first.skipped, 5u);

    ImportOutcome second;
    ASSERT_EQ(ImportResultsFile(store, "Результаты.txt", "Маша", "класс-3", AfterEveryLine, second), std::nullopt);
    EXPECT_TRUE(second.alreadyImported);
    EXPECT_EQ(second.added, 0u);

    // A copy elsewhere holds the same drills: none comes in twice.
    fs::create_directory("копия");
    WriteBytes("копия/Результаты.txt", FileBytes());
    ImportOutcome copy;
    ASSERT_EQ(ImportResultsFile(store, "копия/Результаты.txt", "Маша", "класс-3", AfterEveryLine, copy), std::nullopt);
    EXPECT_FALSE(copy.alreadyImported);
    EXPECT_EQ(copy.added, 0u);

    EXPECT_EQ(DrillsOf(file).size(), 6u);
    std::vector<ImportRecord> imports;
    ASSERT_EQ(store.Imports(imports), std::nullopt);
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_EQ(imports[0].file, (scratch.Path() / "Результаты.txt").string());
    EXPECT_EQ(imports[0].drills, 6u);
    EXPECT_EQ(imports[0].skipped, 5u);
    EXPECT_EQ(imports[1].drills, 0u);
}

// Lines written after the journal began are of drills it keeps itself, with
// their answers: they stay out. A line of the very second it began in is
// still the file's, since no drill of the journal's can have ended then, and
// so is a line dated after now, written under a clock set wrong.
TEST(ResultsImport, LeavesOutTheLinesWrittenAfterTheJournalBegan) {
    ScratchDirectory scratch;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime began(now.date().addDays(-1), QTime(10, 0, 0, 999));
    const auto lineAt = [](const QDateTime& at) {
        return at.toString(QStringLiteral("yyyy-MM-dd, H:mm:ss")).toStdString() +
               ". Сложение-1, 1 мин., примеров: 4, решено правильно: 3.\r\n";
    };
    const QDateTime kept[] = {began.addDays(-3), began, now.addDays(2)};
    WriteBytes("Результаты.txt", results::ToWindows1251(lineAt(kept[0]) + lineAt(kept[1]) +
                                                         lineAt(began.addSecs(61)) + lineAt(now.addSecs(-2)) +
                                                         lineAt(kept[2])));
    const fs::path file = JournalIn(scratch.Path());
    LocalStore store(file);
    ASSERT_EQ(store.Open(), std::nullopt);
    ImportOutcome outcome;
    ASSERT_EQ(ImportResultsFile(store, "Результаты.txt", "Маша", "класс-3", {began.toMSecsSinceEpoch(), 0}, outcome),
              std::nullopt);
    EXPECT_EQ(outcome.added, 3u);
    EXPECT_EQ(outcome.skipped, 0u);
    std::vector<std::int64_t> ended;
    for (const StoredDrill& drill : DrillsOf(file)) ended.push_back(drill.ended->utcMilliseconds);
    std::sort(ended.begin(), ended.end());
    std::vector<std::int64_t> expected;
    for (const QDateTime& at : kept) expected.push_back(at.toMSecsSinceEpoch() / 1000 * 1000);
    EXPECT_EQ(ended, expected);
}

// No results file yet: nothing comes in, and the lines written to it from
// now on are of drills the journal keeps itself.
TEST(ResultsImport, AMissingFileCountsAsImportedEmpty) {
    ScratchDirectory scratch;
    LocalStore store(JournalIn(scratch.Path()));
    ASSERT_EQ(store.Open(), std::nullopt);
    ImportOutcome outcome;
    ASSERT_EQ(ImportResultsFile(store, "Результаты.txt", "Маша", "класс-3", AfterEveryLine, outcome), std::nullopt);
    WriteBytes("Результаты.txt", FileBytes());
    ASSERT_EQ(ImportResultsFile(store, "Результаты.txt", "Маша", "класс-3", AfterEveryLine, outcome), std::nullopt);
    EXPECT_TRUE(outcome.alreadyImported);
    EXPECT_TRUE(DrillsOf(JournalIn(scratch.Path())).empty());
}

// The results file linked to a device that never ends, as the fault tests
// of the results file do: nothing is read, and the import is done.
TEST(ResultsImport, ReadsNoDeviceInTheFilesPlace) {
    ScratchDirectory scratch;
    fs::create_symlink("/dev/zero", "Результаты.txt");
    LocalStore store(JournalIn(scratch.Path()));
    ASSERT_EQ(store.Open(), std::nullopt);
    ImportOutcome outcome;
    ASSERT_EQ(ImportResultsFile(store, "Результаты.txt", "Маша", "класс-3", AfterEveryLine, outcome), std::nullopt);
    EXPECT_EQ(outcome.added, 0u);
    EXPECT_EQ(outcome.skipped, 0u);
    std::vector<ImportRecord> imports;
    ASSERT_EQ(store.Imports(imports), std::nullopt);
    EXPECT_EQ(imports.size(), 1u);
}

}  // namespace
