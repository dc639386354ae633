#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "window_fixture.h"

namespace {

using Answer = drill::BoxAnswer;

const QString TimeUpTitle = QStringLiteral(" Внимание!");
const QString SummaryTitle = QStringLiteral(" Ваши успехи");

// Enter every quarter of a second, 21 times, the first a tenth of a second
// after the 58th tick: from two seconds before the drill's last tick to
// three seconds after it. Eight of them come before the end, give or take
// one where the machine is slow to keep time.
constexpr int PressIntervalMs = 250;
constexpr int FirstPressMs = 100;
constexpr int Presses = 21;
constexpr int PressesBeforeTheEnd = 8;
// A pause somewhat longer than the boxes wait for.
constexpr int QuietMs = static_cast<int>(window::MessageBoxes::KeyQuiet.count()) + 150;

// One Enter as the window system delivers it: to whatever holds the keyboard.
void Enter() {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeModalWidget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard";
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

QString ActiveBoxTitle() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box != nullptr && box->isVisible() ? box->windowTitle() : QString();
}

// What the pupil pressed and saw, step by step.
struct Seen {
    int answersBeforeTheEnd = 0;
    int pressesOnTheTimeUpBox = 0;
    int pressesElsewhere = 0;
    bool timeUpBoxUpAfterTheHurry = false;
    bool timeUpBoxGoneAfterOnePress = false;
    QString summaryText;
    bool summaryUpAfterAHurriedPress = false;
};

enum class Step { Hurry, QuietBeforeTimeUpBox, AwaitSummary, QuietBeforeSummary, Done };

using HurriedEnter = WindowFixture;

// A pupil answering when the time runs out keeps pressing Enter every
// quarter of a second: the presses before the end count as answers, the
// ones after it leave "Время закончилось!" up. After a quiet moment one
// press closes it; a hurried press on the summary changes nothing, and one
// press after another quiet moment answers "Да", the default.
TEST_F(HurriedEnter, NeitherEndOfDrillBoxIsSkippedUnread) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Choose(0, 0, 0);
    PressStart();
    ASSERT_NO_FATAL_FAILURE(Tick(58));

    Seen seen;
    Step step = Step::Hurry;
    int pressed = 0;
    QTimer hurry;
    hurry.setInterval(PressIntervalMs);
    hurry.callOnTimeout([&] {
        const QString box = ActiveBoxTitle();
        if (box.isEmpty() && QApplication::focusWidget() == &Text("answerBox"))
            ++seen.answersBeforeTheEnd;
        else if (box == TimeUpTitle)
            ++seen.pressesOnTheTimeUpBox;
        else
            ++seen.pressesElsewhere;
        Enter();
        if (++pressed == Presses) hurry.stop();
    });
    QTimer::singleShot(FirstPressMs, &hurry, [&] {
        hurry.start();
        hurry.timeout({});
    });
    // The last two ticks come from the clock itself, a second apart.
    Clock().start();

    QElapsedTimer quiet;
    QTimer script;
    script.setInterval(10);
    script.callOnTimeout([&] {
        const QString box = ActiveBoxTitle();
        switch (step) {
        case Step::Hurry:
            if (pressed < Presses) return;
            seen.timeUpBoxUpAfterTheHurry = box == TimeUpTitle;
            quiet.start();
            step = Step::QuietBeforeTimeUpBox;
            return;
        case Step::QuietBeforeTimeUpBox:
            if (quiet.elapsed() < QuietMs) return;
            Enter();
            seen.timeUpBoxGoneAfterOnePress = ActiveBoxTitle() != TimeUpTitle;
            step = Step::AwaitSummary;
            return;
        case Step::AwaitSummary:
            if (box != SummaryTitle) return;
            seen.summaryText = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->text();
            Enter();
            seen.summaryUpAfterAHurriedPress = ActiveBoxTitle() == SummaryTitle;
            quiet.start();
            step = Step::QuietBeforeSummary;
            return;
        case Step::QuietBeforeSummary:
            if (quiet.elapsed() < QuietMs) return;
            Enter();
            step = Step::Done;
            script.stop();
            return;
        case Step::Done:
            return;
        }
    });
    script.start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return step == Step::Done && !window.isVisible(); }, 30000))
        << "the drill did not end with the summary answered";

    EXPECT_NEAR(seen.answersBeforeTheEnd, PressesBeforeTheEnd, 1);
    EXPECT_EQ(seen.answersBeforeTheEnd + seen.pressesOnTheTimeUpBox, Presses);
    EXPECT_EQ(seen.pressesElsewhere, 0);
    EXPECT_TRUE(seen.timeUpBoxUpAfterTheHurry) << "a hurried Enter closed the box saying that time is up";
    EXPECT_TRUE(seen.timeUpBoxGoneAfterOnePress);
    EXPECT_TRUE(seen.summaryUpAfterAHurriedPress) << "a hurried Enter answered the summary";

    const std::string counts = "Решено примеров: " + std::to_string(seen.answersBeforeTheEnd) +
                               "\nРешено правильно: 0\n\nЗакрыть программу?";
    EXPECT_EQ(seen.summaryText.toStdString(), counts);
    const auto& shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].answer, Answer::Ok);
    EXPECT_EQ(shown[2].answer, Answer::Yes);
    ASSERT_EQ(results.lines.size(), 1u);
    EXPECT_EQ(results.lines[0].solved, static_cast<std::uint32_t>(seen.answersBeforeTheEnd));
}

}  // namespace
