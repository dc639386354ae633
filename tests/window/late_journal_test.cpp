#include <QTemporaryDir>
#include <filesystem>

#include "journal/journal.h"
#include "journal_files.h"
#include "window/late_journal.h"
#include "window_fixture.h"

namespace {

namespace answer = drill::box_answer;

// The real window telling the journal that the late module beside this test
// program keeps, in a data folder of the test's own.
class LateModuleJournal : public BasicWindowFixture<FakeResults, window::LateJournal> {
protected:
    LateModuleJournal() { qputenv("XDG_DATA_HOME", dataHome.path().toUtf8()); }
    ~LateModuleJournal() override { qunsetenv("XDG_DATA_HOME"); }

    QTemporaryDir dataHome;
};

// What the drill tells the journal before the module is loaded waits and is
// handed on in order: the drill, then its answers, then its end, all kept.
TEST_F(LateModuleJournal, KeepsADrillToldBeforeAndAfterTheModuleCame) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose(0, 0, 0);
    PressStart();
    EXPECT_EQ(journal.Made(), nullptr) << "made only once the first problem is painted";
    EXPECT_TRUE(journal.Waiting());
    Answer(std::to_string(Record().expectedAnswer));  // still waiting, most likely
    QTRY_VERIFY_WITH_TIMEOUT(journal.Made() != nullptr, 5000);
    EXPECT_FALSE(journal.Waiting());
    Answer("0");
    window.Boxes().AnswerNext(answer::Ok);
    window.Boxes().AnswerNext(answer::No);
    ASSERT_NO_FATAL_FAILURE(Tick(60));

    const std::filesystem::path file = journal::JournalFile(journal::DataFolder());
    ASSERT_TRUE(file.string().starts_with(dataHome.path().toStdString())) << file;
    std::vector<journal::StoredDrill> drills;
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(file) && (drills = DrillsOf(file)).size() == 1 &&
                                 drills[0].ending != journal::Ending::Unfinished,
                             10000);
    EXPECT_EQ(drills[0].choices.operationKind, 1);
    EXPECT_EQ(drills[0].problems, 2u);
    EXPECT_EQ(drills[0].right, 1u);
    const auto answers = AnswersOf(file, drills[0].id);
    ASSERT_EQ(answers.size(), 2u);
}

// Without the module the journal keeps nothing, and the drill goes on.
TEST(LateJournal, WithoutTheModuleTellingItIsHarmless) {
    QTemporaryDir noModules;
    window::LateJournal journal({noModules.path()});
    journal.DrillBegun({1, "Сложение", 1, 1});
    EXPECT_TRUE(journal.Waiting());
    QTRY_VERIFY_WITH_TIMEOUT(!journal.Waiting(), 5000);
    EXPECT_EQ(journal.Made(), nullptr);
    journal.AnswerJudged({});
    journal.DrillEnded(drill::DrillEnding::TimeUp, 1, 0);
    EXPECT_FALSE(journal.Waiting()) << "nothing is kept for a module that is not there";
}

}  // namespace
