#include "box_presser.h"
#include "drill_texts.h"
#include "window/qt_text.h"
#include "window_fixture.h"

namespace {

using WindowState = WindowFixture;

TEST_F(WindowState, TheWelcomeBoxComesBeforeTheWindowIsShown) {
    BoxPresser presser(BoxPresser::Press(QMessageBox::Ok), &window);
    ASSERT_TRUE(window.Open());
    ASSERT_TRUE(presser.Seen().seen);
    EXPECT_FALSE(presser.Seen().ownerVisible) << "the window waits for the welcome box";
    EXPECT_EQ(presser.Seen().title, window::ToQString(drill_texts::WelcomeTitle));
    EXPECT_EQ(presser.Seen().buttonTexts, QStringList{QStringLiteral("ОК")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(results.opens, 1);
}

TEST_F(WindowState, AFreshWindowIsInTheChoosingPhase) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(window.windowTitle(), window::ToQString(drill_texts::StartCaption));
    EXPECT_EQ(window.BackColour(), window::ToQColor(drill::colours::ButtonFace));
    for (const char* name : {"answerBox", "secondsBox"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Text(name).isEnabled());
        EXPECT_TRUE(Text(name).text().isEmpty());
    }
    EXPECT_TRUE(Label("problem").text().isEmpty());
    for (const char* name : {"operationList", "levelList", "minutesList"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Combo(name).isEnabled());
        EXPECT_TRUE(Combo(name).currentText().isEmpty());
        EXPECT_EQ(Combo(name).ListIndex(), -1);
    }
    EXPECT_TRUE(StartButton().isVisible());
    EXPECT_FALSE(Clock().isActive());
}

TEST_F(WindowState, FirstFocusIsTheOperationListAndTabCyclesTheThreeListsAndStart) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const QWidget* expected[] = {&Combo("operationList"), &Combo("levelList"), &Combo("minutesList"), &StartButton(),
                                 &Combo("operationList"), &Combo("levelList")};
    for (const QWidget* element : expected) {
        const QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == element || focus->focusProxy() == element || focus->parentWidget() == element)
            << "focus on " << focus->metaObject()->className() << " " << focus->objectName().toStdString()
            << ", expected " << element->objectName().toStdString();
        Key(Qt::Key_Tab);
    }
}

TEST_F(WindowState, DuringADrillOnlyTheAnswerBoxHoldsTheFocus) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose(0, 0, 0);
    PressStart();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QApplication::focusWidget(), &Text("answerBox")) << "after " << i << " tabs";
        Key(i % 2 == 0 ? Qt::Key_Tab : Qt::Key_Backtab);
    }
}

TEST_F(WindowState, ClosingTheWindowRaisesUnloadOnceAndStopsTheClock) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose(1, 0, 0);
    PressStart();
    ASSERT_TRUE(Clock().isActive());
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(results.closes, 1);
    EXPECT_FALSE(Clock().isActive());
    window.close();
    EXPECT_EQ(results.closes, 1) << "Unload is raised once";
    EXPECT_TRUE(results.lines.empty()) << "a drill cut short writes no line";
}

}  // namespace
