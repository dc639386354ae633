#include "journal/csv_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "journal/csv_writer.h"

#include "journal/local_store.h"
#include "journal_files.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;
using namespace journal;

namespace {

const std::string Bom = "\xEF\xBB\xBF";
const std::string Header = Bom + "Ученик;Начало;Действие;Уровень;Минуты;Примеров;Решено правильно;Окончание\r\n";

StoredDrill Drill(std::string id, std::string pupil, WallTime started, Ending ending) {
    StoredDrill d;
    d.id = std::move(id);
    d.pupil = std::move(pupil);
    d.started = started;
    d.choices = {2, "Вычитание", 3, 4};
    d.ending = ending;
    d.problems = 41;
    d.right = 38;
    return d;
}

struct RowCase {
    const char* what;
    StoredDrill drill;
    const char* row;
};

// 1797000000000 ms is 2026-12-11 14:40:00 UTC.
const RowCase RowCases[] = {
    {"Moscow time, run out", Drill("a", "Иванова Мария", {1'797'000'000'000, 3 * 3600}, Ending::TimeUp),
     "Иванова Мария;2026-12-11 17:40:00;Вычитание;3;4;41;38;время вышло\r\n"},
    {"UTC, window closed", Drill("b", "masha", {1'797'000'000'999, 0}, Ending::WindowClosed),
     "masha;2026-12-11 14:40:00;Вычитание;3;4;41;38;окно закрыто\r\n"},
    {"west of UTC, cut short", Drill("c", "Bob", {1'797'000'000'000, -5 * 3600}, Ending::Unfinished),
     "Bob;2026-12-11 09:40:00;Вычитание;3;4;41;38;прервано\r\n"},
    {"a semicolon, quotes and SQL in the name",
     Drill("d", "Robert'); DROP TABLE answers;--, \"Bobby\"", {1'797'000'000'000, 0}, Ending::TimeUp),
     "\"Robert'); DROP TABLE answers;--, \"\"Bobby\"\"\";2026-12-11 14:40:00;Вычитание;3;4;41;38;время вышло\r\n"},
    {"a line break and blanks at the ends", Drill("e", " Маша\nП. ", {1'797'000'000'000, 0}, Ending::TimeUp),
     "\" Маша\nП. \";2026-12-11 14:40:00;Вычитание;3;4;41;38;время вышло\r\n"},
};

struct CsvCase {
    const char* what;
    std::vector<std::string> fields;
    const char* line;
};

const CsvCase CsvCases[] = {
    {"plain fields", {"Маша", "7", ""}, "Маша;7;\r\n"},
    {"a decimal comma", {"7,5", "c"}, "7,5;c\r\n"},
    {"a semicolon", {"a;b", "c"}, "\"a;b\";c\r\n"},
    {"quotation marks", {"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
    {"line breaks", {"a\nb", "c\rd"}, "\"a\nb\";\"c\rd\"\r\n"},
    {"blanks at the ends", {" a", "b ", "c d"}, "\" a\";\"b \";c d\r\n"},
    {"one empty field", {""}, "\r\n"},
};

TEST(CsvWriter, QuotesAFieldOnlyWhereItNeedsIt) {
    for (const CsvCase& c : CsvCases) {
        CsvWriter csv;
        csv.AddRow(c.fields);
        EXPECT_EQ(csv.Text(), Bom + c.line) << c.what;
    }
}

TEST(CsvWriter, StartsWithTheByteOrderMarkAndEndsEachRowWithCrLf) {
    CsvWriter csv;
    EXPECT_EQ(csv.Text(), Bom);
    csv.AddRow({"a", "b"});
    csv.AddRow(std::vector<std::string>{"c"});
    csv.AddRow({"d", "e;f"});
    EXPECT_EQ(csv.Text(), Bom + "a;b\r\nc\r\nd;\"e;f\"\r\n");
}

TEST(DrillsCsv, HasAHeaderAndOneRowPerDrill) {
    EXPECT_EQ(DrillsCsv({}), Header);
    for (const auto& c : RowCases) EXPECT_EQ(DrillsCsv({c.drill}), Header + c.row) << c.what;
}

TEST(ExportCsv, WritesEveryDrillOfTheJournal) {
    ScratchDirectory scratch;
    const fs::path file = JournalIn(scratch.Path());
    {
        LocalStore store(file);
        ASSERT_EQ(store.Open(), std::nullopt);
        std::optional<RunningDrill> running;
        for (const auto& c : RowCases) {
            ASSERT_EQ(store.Write(std::vector<JournalEvent>{DrillBegan{c.drill}}, running), std::nullopt);
        }
    }
    ASSERT_EQ(ExportCsv(file, "занятия.csv"), std::nullopt);
    // By start: the Moscow row began at the same instant as the others.
    std::string expected = Header;
    for (const char* id : {"a", "c", "d", "e", "b"}) {
        for (const auto& c : RowCases) {
            if (c.drill.id == id) expected += c.row;
        }
    }
    EXPECT_EQ(ReadBytes("занятия.csv"), expected);
}

TEST(ExportCsv, GivesTheHeaderAloneForNoJournal) {
    ScratchDirectory scratch;
    ASSERT_EQ(ExportCsv(JournalIn(scratch.Path()), "занятия.csv"), std::nullopt);
    EXPECT_EQ(ReadBytes("занятия.csv"), Header);
    EXPECT_FALSE(fs::exists(scratch.Path() / "data"));
}

struct ExportFault {
    const char* what;
    const char* csv;
    std::string reason;
};

TEST(ExportCsv, TellsWhyTheFileCannotBeWritten) {
    ScratchDirectory scratch;
    fs::create_directory("папка");
    const ExportFault faults[] = {
        {"a folder in the file's place", "папка", "Не удалось записать файл \"папка\": под этим именем находится папка."},
        {"a missing folder", "нет/x.csv", "Не удалось записать файл \"нет/x.csv\": папка для файла не найдена."},
        {"a full disk", "/dev/full", "Не удалось записать файл \"/dev/full\": на диске не осталось места."},
    };
    for (const auto& f : faults) EXPECT_EQ(ExportCsv(JournalIn(scratch.Path()), f.csv), f.reason) << f.what;
}

TEST(ExportCsv, TellsWhyTheJournalCannotBeRead) {
    ScratchDirectory scratch;
    const fs::path file = JournalIn(scratch.Path());
    fs::create_directories(file.parent_path());
    WriteBytes(file, "не журнал");
    EXPECT_EQ(ExportCsv(file, "занятия.csv"),
              "Журнал занятий \"" + file.string() + "\" не открыт: файл журнала повреждён.");
    EXPECT_EQ(ReadBytes(file), "не журнал");
}

}  // namespace
