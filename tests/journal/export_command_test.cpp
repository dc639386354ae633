#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <optional>
#include <string>

#include "journal/csv_export.h"
#include "journal/journal.h"
#include "journal/local_store.h"
#include "journal_files.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;
using namespace journal;

namespace {

struct Outcome {
    int exitCode;
    std::string output;  // standard output and standard error together
};

// The installed program's way: `tsifrokrut --export-csv ...` with the data
// folder in the scratch folder and no display at all, so that a window
// could not even be tried.
Outcome RunProgram(const ScratchDirectory& scratch, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((scratch.Path() / "data").string()));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TSIFROKRUT_PROGRAM), arguments);
    if (!program.waitForFinished(60'000)) return {-1, "did not finish"};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            program.readAll().toStdString()};
}

TEST(ExportCommand, WritesEveryDrillOfThePupilsJournalWithoutAWindow) {
    ScratchDirectory scratch;
    const fs::path file = JournalFile(scratch.Path() / "data" / "tsifrokrut");
    std::vector<StoredDrill> drills(2);
    drills[0].id = "a";
    drills[0].pupil = "Иванова Мария";
    drills[0].started = {1'797'000'000'000, 10800};
    drills[0].choices = {1, "Сложение", 2, 3};
    drills[0].ending = Ending::TimeUp;
    drills[0].problems = 25;
    drills[0].right = 23;
    drills[1] = drills[0];
    drills[1].id = "b";
    drills[1].started.utcMilliseconds += 3'600'000;
    drills[1].ending = Ending::WindowClosed;
    {
        LocalStore store(file);
        ASSERT_EQ(store.Open(), std::nullopt);
        std::optional<RunningDrill> running;
        for (const StoredDrill& d : drills) {
            ASSERT_EQ(store.Write(std::vector<JournalEvent>{DrillBegan{d}}, running), std::nullopt);
        }
    }
    const Outcome outcome = RunProgram(scratch, {QStringLiteral("--export-csv"), QStringLiteral("занятия.csv")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(ReadBytes("занятия.csv"), DrillsCsv(DrillsOf(file)));
    EXPECT_EQ(ReadBytes("занятия.csv"),
              "\xEF\xBB\xBF"
              "Ученик;Начало;Действие;Уровень;Минуты;Примеров;Решено правильно;Окончание\r\n"
              "Иванова Мария;2026-12-11 17:40:00;Сложение;2;3;25;23;время вышло\r\n"
              "Иванова Мария;2026-12-11 18:40:00;Сложение;2;3;25;23;окно закрыто\r\n");
}

struct Refusal {
    QStringList arguments;
    int exitCode;
    std::string output;
};

TEST(ExportCommand, SaysClearlyWhyItCannotAndFails) {
    ScratchDirectory scratch;
    fs::create_directory("папка");
    const Refusal refusals[] = {
        {{"--export-csv", "нет такой папки/x.csv"}, 1,
         "tsifrokrut: Не удалось записать файл \"нет такой папки/x.csv\": папка для файла не найдена.\n"},
        {{"--export-csv", "папка"}, 1, "tsifrokrut: Не удалось записать файл \"папка\": под этим именем находится папка.\n"},
        {{"--export-csv", "/dev/full"}, 1, "tsifrokrut: Не удалось записать файл \"/dev/full\": на диске не осталось места.\n"},
        {{"--export-csv"}, 2, "tsifrokrut: после --export-csv нужно имя файла: tsifrokrut --export-csv ФАЙЛ\n"},
    };
    for (const Refusal& r : refusals) {
        const Outcome outcome = RunProgram(scratch, r.arguments);
        EXPECT_EQ(outcome.exitCode, r.exitCode) << r.arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.output, r.output) << r.arguments.join(u' ').toStdString();
    }
    EXPECT_FALSE(fs::exists(scratch.Path() / "data")) << "an export makes no journal";
}

}  // namespace
