#include "journal/local_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "journal_files.h"
#include "scratch_directory.h"
#include "unprivileged_run.h"

namespace fs = std::filesystem;
using namespace journal;

namespace {

StoredDrill NewDrill(const std::string& id, const std::string& pupil = "Иванова Мария") {
    StoredDrill d;
    d.id = id;
    d.pupil = pupil;
    d.machine = "класс-3";
    d.started = {1'797'000'000'123, 3 * 3600};
    d.choices = {6, "Случайные действия", 4, 2};
    return d;
}

class Store : public testing::Test {
protected:
    // A drill begun, `answers` answers and its end, in one write.
    void WriteDrill(const StoredDrill& drill, std::uint32_t answers, Ending ending = Ending::TimeUp) {
        std::vector<JournalEvent> events{DrillBegan{drill}};
        std::uint32_t right = 0;
        for (std::uint32_t n = 1; n <= answers; ++n) {
            events.push_back(AnswerGiven{AnswerNumber(n)});
            right += AnswerNumber(n).right ? 1 : 0;
        }
        if (ending != Ending::Unfinished) events.push_back(DrillFinished{{1'797'000'120'456, 3 * 3600}, ending, answers, right});
        ASSERT_EQ(store.Write(events, running), std::nullopt);
    }

    ScratchDirectory scratch;
    fs::path file = JournalIn(scratch.Path());
    LocalStore store{file};
    std::optional<RunningDrill> running;
};

TEST_F(Store, KeepsADrillWithEveryAnswerInAWalJournal) {
    ASSERT_EQ(store.Open(), std::nullopt);
    WriteDrill(NewDrill("d1"), 7);
    EXPECT_FALSE(running);

    const auto drills = DrillsOf(file);
    ASSERT_EQ(drills.size(), 1u);
    const StoredDrill& d = drills[0];
    EXPECT_EQ(d.id, "d1");
    EXPECT_EQ(d.pupil, "Иванова Мария");
    EXPECT_EQ(d.machine, "класс-3");
    EXPECT_EQ(d.started, (WallTime{1'797'000'000'123, 10800}));
    EXPECT_EQ(d.ended, (WallTime{1'797'000'120'456, 10800}));
    EXPECT_EQ(d.choices.operationKind, 6);
    EXPECT_EQ(d.choices.operationName, "Случайные действия");
    EXPECT_EQ(d.choices.level, 4);
    EXPECT_EQ(d.choices.minutes, 2);
    EXPECT_EQ(d.ending, Ending::TimeUp);
    EXPECT_EQ(d.problems, 7u);
    EXPECT_EQ(d.right, 2u);  // 3 and 6
    EXPECT_EQ(d.origin, Origin::Drill);

    const auto answers = AnswersOf(file, "d1");
    ASSERT_EQ(answers.size(), 7u);
    for (std::uint32_t n = 1; n <= 7; ++n) {
        const auto& a = answers[n - 1];
        const drill::JudgedAnswer want = AnswerNumber(n);
        EXPECT_EQ(a.position, n);
        EXPECT_EQ(a.answer.operation, want.operation);
        EXPECT_EQ(a.answer.firstNumber, want.firstNumber);
        EXPECT_EQ(a.answer.secondNumber, want.secondNumber);
        EXPECT_EQ(a.answer.expectedAnswer, want.expectedAnswer);
        EXPECT_EQ(a.answer.typed, want.typed);
        EXPECT_EQ(a.answer.valueRead, want.valueRead);
        EXPECT_EQ(a.answer.right, want.right);
        EXPECT_EQ(a.answer.milliseconds, want.milliseconds);
    }

    SqliteLook look(file);
    EXPECT_EQ(look.Value("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    EXPECT_EQ(look.Value("SELECT started_utc FROM drills").toString(), QStringLiteral("2026-12-11T14:40:00.123Z"));
}

// A drill still running keeps its counts so far in its row after each write,
// and a later write goes on counting from there.
TEST_F(Store, ARunningDrillHasItsCountsSoFar) {
    ASSERT_EQ(store.Open(), std::nullopt);
    WriteDrill(NewDrill("d1"), 4, Ending::Unfinished);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->answers, 4u);
    auto drills = DrillsOf(file);
    ASSERT_EQ(drills.size(), 1u);
    EXPECT_EQ(drills[0].ending, Ending::Unfinished);
    EXPECT_EQ(drills[0].ended, std::nullopt);
    EXPECT_EQ(drills[0].problems, 4u);
    EXPECT_EQ(drills[0].right, 1u);

    const std::vector<JournalEvent> more{AnswerGiven{AnswerNumber(5)}, AnswerGiven{AnswerNumber(6)},
                                        DrillFinished{{1'797'000'050'000, 10800}, Ending::WindowClosed, 6, 2}};
    ASSERT_EQ(store.Write(more, running), std::nullopt);
    drills = DrillsOf(file);
    EXPECT_EQ(drills[0].ending, Ending::WindowClosed);
    EXPECT_EQ(drills[0].problems, 6u);
    EXPECT_EQ(drills[0].right, 2u);
    const auto answers = AnswersOf(file, "d1");
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers.back().position, 6u);
    EXPECT_EQ(answers.back().answer.typed, AnswerNumber(6).typed);
}

// Whatever a pupil is called or types is data, stored as it is.
TEST_F(Store, KeepsTextsAsTheyAre) {
    const std::vector<std::string> texts{
        "Robert'); DROP TABLE answers;--", "O'Brien \"Bob\"", "Пётр Ёжиков", "?", "; DELETE FROM drills; --",
        "%_\\", "😀", "",
    };
    ASSERT_EQ(store.Open(), std::nullopt);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        StoredDrill drill = NewDrill("d" + std::to_string(i), texts[i]);
        drill.machine = texts[i];
        drill.started.utcMilliseconds += static_cast<std::int64_t>(i);
        drill::JudgedAnswer answer = AnswerNumber(1);
        answer.typed = texts[i];
        ASSERT_EQ(store.Write(std::vector<JournalEvent>{DrillBegan{drill}, AnswerGiven{answer}}, running), std::nullopt);
    }
    const auto drills = DrillsOf(file);
    ASSERT_EQ(drills.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(drills[i].pupil, texts[i]);
        EXPECT_EQ(drills[i].machine, texts[i]);
        EXPECT_EQ(AnswersOf(file, drills[i].id).at(0).answer.typed, texts[i]);
    }
}

TEST_F(Store, KeepsEveryValueAnAnswerCanRead) {
    const double values[] = {0.0, -7.5, 1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 4294967296.0};
    ASSERT_EQ(store.Open(), std::nullopt);
    std::vector<JournalEvent> events{DrillBegan{NewDrill("d1")}};
    for (const double value : values) {
        drill::JudgedAnswer answer = AnswerNumber(1);
        answer.valueRead = value;
        events.push_back(AnswerGiven{answer});
    }
    ASSERT_EQ(store.Write(events, running), std::nullopt);
    const auto answers = AnswersOf(file, "d1");
    ASSERT_EQ(answers.size(), std::size(values));
    for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i].answer.valueRead, values[i]);
}

TEST_F(Store, ListsFinishedDrillsNotYetSent) {
    ASSERT_EQ(store.Open(), std::nullopt);
    WriteDrill(NewDrill("closed"), 2, Ending::WindowClosed);
    StoredDrill imported = NewDrill("imported");
    imported.origin = Origin::Import;
    imported.ending = Ending::TimeUp;
    std::uint32_t added = 0;
    ASSERT_EQ(store.WriteImport({"Результаты.txt", {}, 0, 0}, {imported}, added), std::nullopt);
    StoredDrill later = NewDrill("time-up");
    later.started.utcMilliseconds += 1000;
    WriteDrill(later, 1);
    StoredDrill last = NewDrill("running");
    last.started.utcMilliseconds += 2000;
    WriteDrill(last, 1, Ending::Unfinished);
    // Ended with three answers of which the journal holds one.
    StoredDrill partial = NewDrill("partial");
    ASSERT_EQ(store.Write(std::vector<JournalEvent>{DrillBegan{partial}, AnswerGiven{AnswerNumber(1)},
                                                    DrillFinished{{1'797'000'120'456, 0}, Ending::TimeUp, 3, 1}},
                          running),
              std::nullopt);

    std::vector<StoredDrill> unsent;
    ASSERT_EQ(store.Unsent(unsent), std::nullopt);
    ASSERT_EQ(unsent.size(), 2u);
    EXPECT_EQ(unsent[0].id, "closed");
    EXPECT_EQ(unsent[1].id, "time-up");
    ASSERT_EQ(store.MarkSent("closed", WallTime::Now()), std::nullopt);
    ASSERT_EQ(store.Unsent(unsent), std::nullopt);
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0].id, "time-up");
}

// A file that is no journal is reported as damaged and moved aside whole,
// WAL and all, under a dated name; nothing is deleted.
TEST_F(Store, MovesADamagedJournalAsideUnderADatedName) {
    fs::create_directories(file.parent_path());
    const std::string garbage = "Это не база данных, а просто текст, и его никто не должен стереть.\n";
    WriteBytes(file, garbage);
    WriteBytes(file.string() + "-wal", "wal");
    const StoreFailureIfAny failure = store.Open();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->damaged);
    EXPECT_EQ(failure->reason, "Журнал занятий \"" + file.string() + "\" не открыт: файл журнала повреждён.");

    const auto moved = store.MoveAside();
    ASSERT_TRUE(std::holds_alternative<fs::path>(moved));
    const fs::path aside = std::get<fs::path>(moved);
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_TRUE(aside.filename().string().starts_with("journal.damaged-20")) << aside;
    EXPECT_EQ(aside.extension(), ".sqlite");
    EXPECT_EQ(ReadBytes(aside), garbage);
    EXPECT_EQ(ReadBytes(aside.string() + "-wal"), "wal");
    EXPECT_FALSE(fs::exists(file));

    // A second damaged file in the same second gets a name of its own.
    WriteBytes(file, garbage);
    const auto again = store.MoveAside();
    ASSERT_TRUE(std::holds_alternative<fs::path>(again));
    EXPECT_NE(std::get<fs::path>(again), aside);
    EXPECT_EQ(NamesIn(file.parent_path()).size(), 3u);

    ASSERT_EQ(store.Open(), std::nullopt);
    WriteDrill(NewDrill("d1"), 1);
    EXPECT_EQ(DrillsOf(file).size(), 1u);
}

TEST_F(Store, LeavesAJournalOfALaterProgramAlone) {
    ASSERT_EQ(store.Open(), std::nullopt);
    WriteDrill(NewDrill("d1"), 1);
    store.Close();
    { SqliteLook(file).Column(QStringLiteral("PRAGMA user_version = 99")); }
    const StoreFailureIfAny failure = store.Open();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->damaged);
    EXPECT_EQ(failure->reason, "Журнал занятий \"" + file.string() +
                                   "\" не открыт: его вела более новая версия программы (версия журнала 99).");
    EXPECT_EQ(SqliteLook(file).Value(QStringLiteral("SELECT count(*) FROM drills")).toInt(), 1);
}

TEST_F(Store, AReadingStoreOfNoJournalReadsEmptyAndMakesNothing) {
    LocalStore reading(file, LocalStore::Access::ReadOnly);
    ASSERT_EQ(reading.Open(), std::nullopt);
    std::vector<StoredDrill> drills{NewDrill("x")};
    ASSERT_EQ(reading.Drills(drills), std::nullopt);
    EXPECT_TRUE(drills.empty());
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

struct FolderFault {
    const char* what;
    std::function<void(const fs::path& folder)> arrange;
    std::string reason;
};

// Permission bits stop everyone but root, so the store opens in a child
// without root's privileges.
TEST_F(Store, TellsWhyAFolderWillNotTakeTheJournal) {
    const FolderFault faults[] = {
        {"a read-only data folder", [](const fs::path& folder) { fs::permissions(folder, fs::perms(0555)); },
         "нет доступа к файлу или папке."},
        {"a journal in a read-only folder",
         [](const fs::path& folder) {
             LocalStore made(folder / "journal.sqlite");
             ASSERT_EQ(made.Open(), std::nullopt);
             made.Close();
             fs::permissions(folder, fs::perms(0555));
         },
         "нет доступа к файлу или папке."},
        {"no way into the parent folder",
         [](const fs::path& folder) {
             fs::remove(folder);
             fs::permissions(folder.parent_path(), fs::perms(0500));
         },
         "нет доступа к файлу или папке."},
        {"a plain file in the folder's place",
         [](const fs::path& folder) {
             fs::remove(folder);
             WriteBytes(folder, "x");
         },
         "часть пути к файлу не является папкой."},
    };
    for (const auto& fault : faults) {
        ScratchDirectory place;
        fs::permissions(place.Path(), fs::perms(0777));
        const fs::path folder = place.Path() / "data";
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(0777));
        fault.arrange(folder);
        const fs::path journalFile = folder / "journal.sqlite";
        const std::string reason = RunUnprivileged([&] {
            LocalStore s(journalFile);
            const StoreFailureIfAny failure = s.Open();
            return failure ? failure->reason : std::string();
        });
        EXPECT_EQ(reason, "Журнал занятий \"" + journalFile.string() + "\" не открыт: " + fault.reason) << fault.what;
        fs::permissions(place.Path(), fs::perms(0700));
    }
}

fs::perms ModeOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

// The journal is the pupil's alone: made so, with its WAL and index files,
// and one that others could read is kept to its owner when next opened.
TEST_F(Store, KeepsTheJournalToItsOwner) {
    const fs::path folder = file.parent_path();
    const auto companion = [&](const char* suffix) { return fs::path(file.string() + suffix); };
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "a new journal" : "a journal open to others");
        LocalStore first(file);
        ASSERT_EQ(first.Open(), std::nullopt);
        std::optional<RunningDrill> none;
        const std::vector<JournalEvent> events{DrillBegan{NewDrill(made ? "d1" : "d2")}};
        ASSERT_EQ(first.Write(events, none), std::nullopt);
        ASSERT_TRUE(fs::exists(companion("-wal")) && fs::exists(companion("-shm")));
        if (!made) {
            // As an older program left them, the journal still open.
            fs::permissions(folder, fs::perms(0755));
            for (const fs::path& each : {file, companion("-wal"), companion("-shm")})
                fs::permissions(each, fs::perms(0644));
            LocalStore next(file);
            ASSERT_EQ(next.Open(), std::nullopt);
        }
        EXPECT_EQ(ModeOf(folder), fs::perms(0700));
        for (const fs::path& each : {file, companion("-wal"), companion("-shm")})
            EXPECT_EQ(ModeOf(each), fs::perms(0600)) << each;
    }
    // A folder the pupil made read-only stays read-only.
    fs::permissions(folder, fs::perms(0555));
    LocalStore reading(file);
    reading.Open();
    EXPECT_EQ(ModeOf(folder), fs::perms(0500));
    fs::permissions(folder, fs::perms(0700));
}

// A journal whose name leads to a device without room: SQLite reads it as
// empty, and cannot write to it.
TEST_F(Store, TellsThatTheDiskIsFull) {
    fs::create_directories(file.parent_path());
    fs::create_symlink("/dev/full", file);
    const StoreFailureIfAny failure = store.Open();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->damaged);
    EXPECT_EQ(failure->reason, "Журнал занятий \"" + file.string() + "\" не открыт: на диске не осталось места.");
    EXPECT_TRUE(fs::is_symlink(file));
}

}  // namespace
