#include "journal/journal_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "journal_files.h"
#include "results/windows1251.h"
#include "scratch_directory.h"
#include "unprivileged_run.h"

namespace fs = std::filesystem;
using namespace journal;
using namespace std::chrono_literals;

namespace {

const drill::DrillStart Multiplication{3, "Умножение", 2, 1};

class Writer : public testing::Test {
protected:
    JournalWriter::Settings Settings() const {
        return {file, scratch.Path() / "Результаты.txt", "Иванова Мария", "класс-3", 500ms};
    }
    std::vector<std::string> Reasons() const {
        std::vector<std::string> reasons;
        for (const Fault& fault : faults.Faults()) reasons.push_back(fault.reason);
        return reasons;
    }

    ScratchDirectory scratch;
    fs::path file = JournalIn(scratch.Path());
    std::vector<std::string> printed;
    FaultLog faults{[this](const std::string& line) { printed.push_back(line); }};
};

// Polls until `ready` holds or a generous deadline passes.
template <typename Ready>
bool Eventually(Ready ready) {
    for (const auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
        if (ready()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return ready();
}

TEST_F(Writer, RecordsADrillFromBeginToEnd) {
    const auto before = QDateTime::currentMSecsSinceEpoch();
    {
        JournalWriter writer(Settings(), faults);
        writer.DrillBegun(Multiplication);
        for (std::uint32_t n = 1; n <= 30; ++n) writer.AnswerJudged(AnswerNumber(n));
        writer.DrillEnded(drill::DrillEnding::TimeUp, 30, 10);
        writer.Flush();
        EXPECT_TRUE(writer.Healthy());
    }
    const auto after = QDateTime::currentMSecsSinceEpoch();
    const auto drills = DrillsOf(file);
    ASSERT_EQ(drills.size(), 1u);
    const StoredDrill& d = drills[0];
    EXPECT_EQ(d.id.size(), 36u);
    EXPECT_EQ(d.pupil, "Иванова Мария");
    EXPECT_EQ(d.machine, "класс-3");
    EXPECT_EQ(d.choices.operationName, "Умножение");
    EXPECT_EQ(d.ending, Ending::TimeUp);
    EXPECT_EQ(d.problems, 30u);
    EXPECT_EQ(d.right, 10u);
    EXPECT_GE(d.started.utcMilliseconds, before);
    ASSERT_TRUE(d.ended);
    EXPECT_LE(d.started.utcMilliseconds, d.ended->utcMilliseconds);
    EXPECT_LE(d.ended->utcMilliseconds, after);
    EXPECT_EQ(d.started.offsetSeconds, QDateTime::currentDateTime().offsetFromUtc());
    EXPECT_EQ(AnswersOf(file, d.id).size(), 30u);
    EXPECT_TRUE(Reasons().empty());
}

// Nobody asks for a commit: the answers so far reach the file on their own
// within the commit interval, while the drill goes on.
TEST_F(Writer, CommitsWhatGathersWithoutBeingAsked) {
    JournalWriter writer(Settings(), faults);
    writer.DrillBegun(Multiplication);
    for (std::uint32_t n = 1; n <= 5; ++n) writer.AnswerJudged(AnswerNumber(n));
    EXPECT_TRUE(Eventually([&] {
        const auto drills = DrillsOf(file);
        return drills.size() == 1 && drills[0].problems == 5 && AnswersOf(file, drills[0].id).size() == 5;
    }));
    EXPECT_EQ(DrillsOf(file)[0].ending, Ending::Unfinished);
}

TEST_F(Writer, CommitsAtOnceWhenADrillEnds) {
    JournalWriter::Settings settings = Settings();
    settings.commitInterval = 1h;  // only the end of the drill can bring the commit
    JournalWriter writer(settings, faults);
    writer.DrillBegun(Multiplication);
    writer.AnswerJudged(AnswerNumber(1));
    writer.DrillEnded(drill::DrillEnding::WindowClosed, 1, 0);
    EXPECT_TRUE(Eventually([&] {
        const auto drills = DrillsOf(file);
        return drills.size() == 1 && drills[0].ending == Ending::WindowClosed;
    }));
}

// The program dies mid-drill without a word: every answer committed before
// stays, with the drill's counts so far.
TEST_F(Writer, ACrashKeepsEveryAnswerCommittedBeforeIt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* writer = new JournalWriter(Settings(), faults);
        writer->DrillBegun(Multiplication);
        for (std::uint32_t n = 1; n <= 40; ++n) writer->AnswerJudged(AnswerNumber(n));
        writer->Flush();
        writer->AnswerJudged(AnswerNumber(41));
        ::_exit(0);  // no destructor, no commit of the last answer
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const auto drills = DrillsOf(file);
    ASSERT_EQ(drills.size(), 1u);
    EXPECT_EQ(drills[0].ending, Ending::Unfinished);
    EXPECT_EQ(drills[0].problems, 40u);
    EXPECT_EQ(drills[0].right, 13u);
    EXPECT_EQ(AnswersOf(file, drills[0].id).size(), 40u);
}

TEST_F(Writer, TellsTheDrillStoredOnceOpenAndAfterEachDrill) {
    std::atomic<int> stored{0};
    {
        JournalWriter writer(Settings(), faults, [&] { ++stored; });
        writer.Flush();
        EXPECT_EQ(stored, 1);
        for (int drill = 0; drill < 2; ++drill) {
            writer.DrillBegun(Multiplication);
            writer.AnswerJudged(AnswerNumber(1));
            writer.Flush();
            writer.DrillEnded(drill::DrillEnding::TimeUp, 1, 0);
            writer.Flush();
        }
    }
    EXPECT_EQ(stored, 3);
}

// A journal that cannot be opened leaves the drill alone: the reason is told
// once, the events go nowhere, and the next drill tries again.
TEST_F(Writer, ANoJournalFolderStopsNothing) {
    fs::create_directories(scratch.Path() / "data");
    fs::permissions(scratch.Path(), fs::perms(0777));
    fs::permissions(scratch.Path() / "data", fs::perms(0555));
    const std::string report = RunUnprivileged([&] {
        JournalWriter writer(Settings(), faults);
        for (int drill = 0; drill < 2; ++drill) {
            writer.DrillBegun(Multiplication);
            for (std::uint32_t n = 1; n <= 100; ++n) writer.AnswerJudged(AnswerNumber(n));
            writer.DrillEnded(drill::DrillEnding::TimeUp, 100, 33);
            writer.Flush();
        }
        std::string all = writer.Healthy() ? "healthy" : "not healthy";
        for (const std::string& reason : Reasons()) all += "\n" + reason;
        return all;
    });
    fs::permissions(scratch.Path() / "data", fs::perms(0755));
    EXPECT_EQ(report, "not healthy\nЖурнал занятий \"" + file.string() +
                          "\" не открыт: нет доступа к файлу или папке.");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Writer, StartsANewJournalInPlaceOfADamagedOne) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, std::string(5000, '\x5a'));
    {
        JournalWriter writer(Settings(), faults);
        writer.DrillBegun(Multiplication);
        writer.AnswerJudged(AnswerNumber(3));
        writer.DrillEnded(drill::DrillEnding::TimeUp, 1, 1);
        writer.Flush();
        EXPECT_TRUE(writer.Healthy());
    }
    const auto names = NamesIn(file.parent_path());
    ASSERT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.starts_with("journal.damaged-"); }),
              1);
    const auto aside = std::find_if(names.begin(), names.end(),
                                    [](const std::string& n) { return n.starts_with("journal.damaged-"); });
    EXPECT_EQ(ReadBytes(file.parent_path() / *aside), std::string(5000, '\x5a'));
    const auto reasons = Reasons();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Журнал занятий \"" + file.string() + "\" повреждён; он переименован в \"" +
                              (file.parent_path() / *aside).string() + "\", и начат новый журнал.");
    EXPECT_EQ(printed, reasons);
    ASSERT_EQ(DrillsOf(file).size(), 1u);
    EXPECT_EQ(DrillsOf(file)[0].right, 1u);
}

// The journal carries the results file over once it opens; should that
// come late, after the drill begun meanwhile has written its line, the line
// stays out, since the journal keeps that drill itself.
TEST_F(Writer, CarriesOverOnlyTheResultsLinesOfEarlierDrills) {
    const auto LineEndedAt = [](const QDateTime& ended) {
        return results::ToWindows1251(ended.toString(QStringLiteral("yyyy-MM-dd, H:mm:ss")).toStdString() +
                                      ". Сложение-1, 1 мин., примеров: 4, решено правильно: 3.\r\n");
    };
    const fs::path resultsFile = scratch.Path() / "Результаты.txt";
    WriteBytes(resultsFile, LineEndedAt(QDateTime::currentDateTime().addSecs(-600)));
    JournalWriter::Settings settings = Settings();
    settings.commitInterval = 1h;  // commits only when asked
    fs::create_directories(file.parent_path());
    {
        // Another program holds the journal past the busy timeout, so it
        // opens only as the drill is committed.
        std::optional<SqliteLook> holder(std::in_place, file);
        holder->Column(QStringLiteral("BEGIN EXCLUSIVE"));
        JournalWriter writer(settings, faults);
        {
            writer.Flush();
            ASSERT_FALSE(writer.Healthy());
            writer.DrillBegun(Multiplication);
            // The drill's line, a second later than its start at least.
            const QDateTime begun = QDateTime::currentDateTime();
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 - begun.time().msec() + 10));
            WriteBytes(resultsFile, ReadBytes(resultsFile) + LineEndedAt(QDateTime::currentDateTime()));
            holder->Column(QStringLiteral("ROLLBACK"));
            holder.reset();
        }
        writer.Flush();
        EXPECT_TRUE(writer.Healthy());
    }
    const auto drills = DrillsOf(file);
    ASSERT_EQ(drills.size(), 2u) << testing::PrintToString(Reasons());
    const auto imported = std::count_if(drills.begin(), drills.end(),
                                        [](const StoredDrill& drill) { return drill.origin == Origin::Import; });
    EXPECT_EQ(imported, 1);
}

// Answers wait in memory while the journal refuses them and go in once it
// takes them again.
TEST_F(Writer, KeepsAnswersWhileTheJournalRefusesThem) {
    JournalWriter writer(Settings(), faults);
    writer.Flush();
    ASSERT_TRUE(writer.Healthy());
    writer.DrillBegun(Multiplication);
    writer.AnswerJudged(AnswerNumber(1));
    writer.Flush();
    {
        // Another program holds the journal's write lock past the busy timeout.
        SqliteLook holder(file);
        holder.Column(QStringLiteral("BEGIN EXCLUSIVE"));
        for (std::uint32_t n = 2; n <= 10; ++n) writer.AnswerJudged(AnswerNumber(n));
        writer.Flush();
        EXPECT_FALSE(writer.Healthy());
        holder.Column(QStringLiteral("ROLLBACK"));
    }
    writer.DrillEnded(drill::DrillEnding::TimeUp, 10, 3);
    writer.Flush();
    EXPECT_TRUE(writer.Healthy());
    const auto drills = DrillsOf(file);
    ASSERT_EQ(drills.size(), 1u);
    EXPECT_EQ(AnswersOf(file, drills[0].id).size(), 10u);
    EXPECT_EQ(Reasons(), std::vector<std::string>{"Занятие не записано в журнал: журнал занят другой программой."});
}

}  // namespace
