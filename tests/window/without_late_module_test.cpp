#include <QFile>

#include "window/late_journal.h"
#include "window_fixture.h"

namespace {

using Answer = drill::BoxAnswer;

// This test program has no late module beside it and no installed library
// folder: the program as it runs when its module went missing, with its
// journal kept, as the program keeps it, through the module.
class WithoutLateModule : public BasicWindowFixture<FakeResults, window::LateJournal> {};

// The drill runs as it would with music and journal, silent and
// unrecorded in the journal, to its summary and its line in the results;
// twice, as the module is not looked for again.
TEST_F(WithoutLateModule, DrillsRunSilentToTheirEnd) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(TSIFROKRUT_MUSIC), folder.filePath(QStringLiteral("muz.mp3"))));
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int drill = 1; drill <= 2; ++drill) {
        SCOPED_TRACE(drill);
        Choose(0, 0, 0);
        PressStart();
        QTRY_VERIFY_WITH_TIMEOUT(!Player().Waiting(), 5000);
        EXPECT_EQ(Player().Tune(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!journal.Waiting(), 5000);
        EXPECT_EQ(journal.Made(), nullptr);
        EXPECT_FALSE(Label("problem").text().isEmpty());
        Answer(std::to_string(Record().expectedAnswer));
        window.Boxes().AnswerNext(Answer::Ok);
        window.Boxes().AnswerNext(drill == 1 ? Answer::No : Answer::Yes);
        ASSERT_NO_FATAL_FAILURE(Tick(60));
        ASSERT_EQ(results.lines.size(), static_cast<std::size_t>(drill));
        EXPECT_EQ(results.lines.back().solved, 1u);
        EXPECT_EQ(results.lines.back().correct, 1u);
    }
    EXPECT_EQ(boxes.Shown().size(), 5u) << "the welcome box and two of each drill's end, nothing more";
    EXPECT_FALSE(window.isVisible()) << "\"Да\" closed the window";
}

}  // namespace
