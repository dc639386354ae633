#include <QTimer>

#include "window_fixture.h"

namespace {

using Answer = drill::BoxAnswer;

// Counts how often a widget is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

using Termination = WindowFixture;

TEST_F(Termination, AResultsFileThatCannotBeOpenedEndsTheProgramBeforeTheWindowAppears) {
    ShowCounter counter;
    window.installEventFilter(&counter);
    results.openFailure = "Не удалось открыть файл \"Результаты.txt\": нет доступа.";
    window.Boxes().AnswerNext(Answer::Ok);  // welcome
    window.Boxes().AnswerNext(Answer::Ok);  // why the program ends

    EXPECT_FALSE(window.Open());
    EXPECT_EQ(window.TerminationStatus(), 1);
    EXPECT_EQ(counter.shows, 0);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].title, "Ошибка");
    EXPECT_EQ(boxes.Shown()[1].text, *results.openFailure + "\r\rПрограмма будет закрыта.");
}

// A line that cannot be written ends the running program with status 1;
// the window goes without raising Unload, the handler having closed the file.
TEST_F(Termination, ALineThatCannotBeWrittenEndsTheEventLoopWithAFailureStatus) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose(0, 0, 0);
    PressStart();
    results.appendFailure = "Не удалось записать строку в файл \"Результаты.txt\": нет места на диске.";
    window.Boxes().AnswerNext(Answer::Ok);   // time is up
    window.Boxes().AnswerNext(Answer::No);   // summary
    window.Boxes().AnswerNext(Answer::Ok);   // why the program ends
    QTimer::singleShot(0, &window, [this] { Tick(60); });

    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_EQ(window.TerminationStatus(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Clock().isActive());
    EXPECT_EQ(results.closes, 1);
    EXPECT_EQ(boxes.Shown().back().title, "Ошибка");
}

TEST_F(Termination, YesInTheSummaryEndsTheRunningProgramNormally) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose(0, 0, 0);
    PressStart();
    window.Boxes().AnswerNext(Answer::Ok);
    window.Boxes().AnswerNext(Answer::Yes);
    QTimer::singleShot(0, &window, [this] { Tick(60); });

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.TerminationStatus());
    EXPECT_EQ(results.lines.size(), 1u);
    EXPECT_EQ(results.closes, 1);
}

}  // namespace
