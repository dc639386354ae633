// The progress view over the class server: a PostgreSQL of the test's own
// with the server schema, two pupils' drills on it, read as the teacher and
// as a pupil; and a server out of reach.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "fixture_journal.h"
#include "postgres_server.h"
#include "progress/heat_map_model.h"
#include "progress/progress_window.h"
#include "progress/weak_facts_page.h"

namespace progress {
namespace {

const std::string ServerSchema = TSIFROKRUT_SOURCE "/journal/class_server.sql";

std::string DrillSql(const std::string& id, const std::string& pupil, int operationKind, const std::string& name,
                     int problems, int right) {
    return "INSERT INTO tsifrokrut.drills (id, pupil, machine, started_at, started_offset, ended_at, ended_offset, "
           "operation_kind, operation_name, level, minutes, ending, problems, right_answers) VALUES ('" +
           id + "', '" + pupil + "', 'класс-3', now() - interval '1 day', 10800, "
           "now() - interval '1 day' + interval '1 minute', 10800, " + std::to_string(operationKind) + ", '" + name +
           "', 5, 1, 'time-up', " + std::to_string(problems) + ", " + std::to_string(right) + ")";
}

// An answer to a + b or a x b, right or one too many.
std::string AnswerSql(const std::string& id, int position, int operation, int a, int b, bool right, int ms) {
    const int expected = operation == 3 ? a * b : a + b;
    const std::string typed = std::to_string(right ? expected : expected + 1);
    return "INSERT INTO tsifrokrut.answers (drill_id, position, operation, first_number, second_number, expected, "
           "typed, value_read, is_right, milliseconds) VALUES ('" + id + "', " + std::to_string(position) + ", " +
           std::to_string(operation) + ", " + std::to_string(a) + ", " + std::to_string(b) + ", " +
           std::to_string(expected) + ", '" + typed + "', " + typed + ", " + (right ? "true" : "false") + ", " +
           std::to_string(ms) + ")";
}

class ProgressServerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<PostgresServer>();
        server->Sql("postgres", "CREATE DATABASE class1");
        server->SqlFile("class1", ServerSchema);
        server->Sql("class1", "SELECT tsifrokrut.add_pupil('pupil_a', 'Иванова Маша', '3Б');"
                              "SELECT tsifrokrut.add_pupil('pupil_b', 'Петров Коля', '3Б');"
                              "SELECT tsifrokrut.add_teacher('teacher', 'Ольга Петровна', ARRAY['3Б'])");
        server->SetServices({{"pupil_a", "class1", "pupil_a"}, {"teacher", "class1", "teacher"}});
        // Маша: 7 x 8 six times, three wrong; Коля: one addition drill.
        const std::string masha = "00000000-0000-4000-8000-00000000000a";
        // Each pupil's client sends a name of its own, which the server
        // does not keep: the names shown are the school's list's.
        std::string sql = "BEGIN;" + DrillSql(masha, "Маша", 3, "Умножение", 6, 3) + ";";
        for (int i = 1; i <= 6; ++i) sql += AnswerSql(masha, i, 3, 7, 8, i > 3, 1000 * i) + ";";
        server->Sql("class1", sql + "COMMIT", "pupil_a");
        const std::string kolya = "00000000-0000-4000-8000-00000000000b";
        server->Sql("class1", "BEGIN;" + DrillSql(kolya, "Коля", 1, "Сложение", 1, 0) + ";" +
                                  AnswerSql(kolya, 1, 1, 8, 5, false, 3000) + ";COMMIT",
                    "pupil_b");
    }
    static void TearDownTestSuite() { server.reset(); }

    static std::unique_ptr<ProgressWindow> Open(const QString& journalFile, const QString& service) {
        auto window = std::make_unique<ProgressWindow>(
            journalFile, journal::JournalPlace{journal::Source::ClassServer, service});
        if (!window->AnswersRead()) {
            QSignalSpy shown(window.get(), &ProgressWindow::AnswersShown);
            EXPECT_TRUE(shown.wait(30000));
        }
        return window;
    }
    static QStringList Pupils(const ProgressWindow& window) {
        QStringList names;
        for (int i = 0; i < window.PupilBox()->count(); ++i) names << window.PupilBox()->itemText(i);
        return names;
    }

    static std::unique_ptr<PostgresServer> server;
    QTemporaryDir folder;
};

std::unique_ptr<PostgresServer> ProgressServerTest::server;

TEST_F(ProgressServerTest, TheTeacherSeesEveryPupilAndTheWholeClass) {
    const auto window = Open(folder.filePath("journal.sqlite"), "teacher");
    EXPECT_FALSE(window->Message()->isVisible()) << window->Message()->text().toStdString();
    EXPECT_EQ(Pupils(*window), (QStringList{"Весь класс", "Иванова Маша", "Петров Коля"}));
    EXPECT_EQ(window->Table()->model()->rowCount(), 2) << "the whole class first";
    window->PupilBox()->setCurrentIndex(1);
    EXPECT_EQ(window->Table()->model()->rowCount(), 1);
    // Three wrong, then three right in 4 to 6 s: being learned.
    EXPECT_EQ(window->WeakFacts()->Multiplication().index(7 - TableFirst, 8 - TableFirst).data().toString(), "3,5 с");
    EXPECT_EQ(window->WeakFacts()->Multiplication().Cell(5, 6).status, fluency::FactStatus::Learning);
    EXPECT_EQ(window->WeakFacts()->Multiplication().Cell(5, 6).medianMs, 3500u);
}

TEST_F(ProgressServerTest, APupilSeesOnlyTheirOwnDrills) {
    const auto window = Open(folder.filePath("journal.sqlite"), "pupil_a");
    EXPECT_EQ(Pupils(*window), QStringList{"Иванова Маша"});
    EXPECT_EQ(window->Table()->model()->rowCount(), 1);
}

// Pupil A sends a drill of fifty wrong answers to 7 x 8 under B's name: the
// teacher sees it as A's, and B's drills and weak facts stay as they were.
TEST_F(ProgressServerTest, ADrillSentUnderAnotherPupilsNameIsTheSendersOwn) {
    server->Sql("postgres", "CREATE DATABASE forged");
    server->SqlFile("forged", ServerSchema);
    server->Sql("forged", "SELECT tsifrokrut.add_pupil('pupil_a', 'Иванова Маша', '3Б');"
                          "SELECT tsifrokrut.add_pupil('pupil_b', 'Петров Коля', '3Б');"
                          "SELECT tsifrokrut.add_teacher('teacher', 'Ольга Петровна', ARRAY['3Б'])");
    const std::string kolya = "00000000-0000-4000-8000-00000000001b";
    server->Sql("forged", "BEGIN;" + DrillSql(kolya, "Петров Коля", 1, "Сложение", 1, 1) + ";" +
                              AnswerSql(kolya, 1, 1, 8, 5, true, 3000) + ";COMMIT",
                "pupil_b");
    const std::string forged = "00000000-0000-4000-8000-00000000001a";
    std::string sql = "BEGIN;" + DrillSql(forged, "Петров Коля", 3, "Умножение", 50, 0) + ";";
    for (int i = 1; i <= 50; ++i) sql += AnswerSql(forged, i, 3, 7, 8, false, 900) + ";";
    server->Sql("forged", sql + "COMMIT", "pupil_a");
    server->SetServices({{"teacher", "forged", "teacher"}});

    const auto window = Open(folder.filePath("journal.sqlite"), "teacher");
    EXPECT_FALSE(window->Message()->isVisible()) << window->Message()->text().toStdString();
    EXPECT_EQ(Pupils(*window), (QStringList{"Весь класс", "Иванова Маша", "Петров Коля"}));
    window->PupilBox()->setCurrentIndex(2);
    ASSERT_EQ(window->PupilBox()->currentText(), "Петров Коля");
    EXPECT_EQ(window->Table()->model()->rowCount(), 1);
    EXPECT_EQ(window->WeakFacts()->Multiplication().Cell(5, 6).answers, 0u) << "no 7 x 8 of Коля's";
    window->PupilBox()->setCurrentIndex(1);
    EXPECT_EQ(window->Table()->model()->rowCount(), 1);
    const FactCell& forgedCell = window->WeakFacts()->Multiplication().Cell(5, 6);
    EXPECT_EQ(forgedCell.answers, 50u);
    EXPECT_EQ(forgedCell.wrong, 50u);
    EXPECT_EQ(forgedCell.status, fluency::FactStatus::NotYet);
    server->SetServices({{"pupil_a", "class1", "pupil_a"}, {"teacher", "class1", "teacher"}});
}

TEST_F(ProgressServerTest, AServerOutOfReachLeavesTheLocalJournal) {
    const QString file = folder.filePath("journal.sqlite");
    ASSERT_FALSE(fixture::WriteJournal(file, fixture::FixtureDrills(QDateTime::currentDateTimeUtc())));
    const auto window = Open(file, "no_such_service");
    EXPECT_TRUE(window->Message()->text().startsWith("Неполадки журнала:\n• Сервер класса (служба «no_such_service») "
                                                     "недоступен"))
        << window->Message()->text().toStdString();
    EXPECT_TRUE(window->Message()->text().contains("Показан журнал этого компьютера."));
    EXPECT_EQ(Pupils(*window), (QStringList{"Весь класс", "Иванова Маша", "Петров Коля"}));
}

}  // namespace
}  // namespace progress
