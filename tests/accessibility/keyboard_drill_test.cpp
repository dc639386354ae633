#include <QAbstractItemView>
#include <QFile>
#include <QStringList>
#include <string>

#include "window_fixture.h"
#include "results/windows1251.h"

namespace {

using KeyboardDrill = RealFileWindow;

constexpr QKeyCombination AltDown{Qt::AltModifier, Qt::Key_Down};

// The number that answers "a + b = " and the like, as the pupil reads it.
int Solve(const QString& problem) {
    const QStringList parts = problem.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4 || parts[3] != QStringLiteral("=")) return -1;
    const int a = parts[0].toInt();
    const int b = parts[2].toInt();
    const QString sign = parts[1];
    if (sign == QStringLiteral("+")) return a + b;
    if (sign == QStringLiteral("-")) return a - b;
    if (sign == QStringLiteral("x")) return a * b;
    if (sign == QStringLiteral(":") && b != 0) return a / b;
    return -1;
}

// Every way to pick from a list without the mouse, on each of the lists.
TEST_F(KeyboardDrill, EveryKeyboardPickRecordsTheChoice) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        const char* list;
        const char* how;
        std::initializer_list<QKeyCombination> keys;
        int position;
    };
    const Case cases[] = {
        {"operationList", "arrows on the closed list", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 2},
        {"operationList", "back up with the arrows", {Qt::Key_Up}, 1},
        {"operationList", "Page Down, a step like the arrow", {Qt::Key_PageDown}, 2},
        {"operationList", "Page Up", {Qt::Key_PageUp, Qt::Key_PageUp}, 0},
        {"operationList", "Alt+Down, arrows and Enter", {AltDown, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 3},
        // The drop-down opens on the picked item, or on the first one.
        {"levelList", "Alt+Down and Enter", {AltDown, Qt::Key_Return}, 0},
        {"levelList", "F4, arrows and Enter", {Qt::Key_F4, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, 2},
        {"minutesList", "arrow on the closed list", {Qt::Key_Down}, 0},
        {"minutesList", "Alt+Down, End and Enter", {AltDown, Qt::Key_End, Qt::Key_Return}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + ": " + c.how);
        window::ComboBox& list = Combo(c.list);
        list.setFocus(Qt::TabFocusReason);
        ASSERT_NO_FATAL_FAILURE(Press(c.keys));
        EXPECT_FALSE(list.view()->isVisible()) << "the drop-down is closed again";
        EXPECT_EQ(Focused(), &list);
        EXPECT_EQ(list.ListIndex(), c.position);
        const int recorded = c.list == std::string("operationList")
                                 ? (Record().mode ? drill::StoredCode(*Record().mode) : 0)
                             : c.list == std::string("levelList") ? Record().level
                                                               : Record().drillMinutes;
        EXPECT_EQ(recorded, c.position + 1);
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Деление"));
}

// Leaving the drop-down with Escape, or typing into the edit field and
// pressing Enter, leaves the last pick as it was.
TEST_F(KeyboardDrill, EscapeAndTypedTextKeepTheKeyboardPick) {
    ASSERT_NO_FATAL_FAILURE(Open());
    window::ComboBox& list = Combo("levelList");
    list.setFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(Press({Qt::Key_Down, Qt::Key_Down}));
    ASSERT_EQ(Record().level, 2);

    ASSERT_NO_FATAL_FAILURE(Press({AltDown, Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape}));
    EXPECT_FALSE(list.view()->isVisible());
    EXPECT_EQ(Record().level, 2);

    ASSERT_NO_FATAL_FAILURE(Press({Qt::Key_End, Qt::Key_Backspace}));
    ASSERT_NO_FATAL_FAILURE(TypeIntoFocus(QStringLiteral("4")));
    EXPECT_EQ(list.currentText(), QStringLiteral(" 4"));
    ASSERT_NO_FATAL_FAILURE(Press({Qt::Key_Return, Qt::Key_Tab}));
    EXPECT_EQ(Record().level, 2);
    EXPECT_EQ(Focused(), &Combo("minutesList"));
}

// Tab visits the three lists and Start in turn and comes round again; during
// a drill the answer box alone keeps the keyboard.
TEST_F(KeyboardDrill, TabVisitsTheListsThenStart) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const QWidget* order[] = {&Combo("operationList"), &Combo("levelList"), &Combo("minutesList"), &StartButton(),
                              &Combo("operationList")};
    EXPECT_EQ(Focused(), order[0]) << "the window opens on the operation list";
    for (std::size_t i = 1; i < std::size(order); ++i) {
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
        EXPECT_EQ(Focused(), order[i]) << "after " << i << " Tab";
    }
    for (std::size_t i = std::size(order) - 1; i-- > 0;) {
        ASSERT_NO_FATAL_FAILURE(Press(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)));
        EXPECT_EQ(Focused(), order[i]) << "Shift+Tab back to " << i;
    }
}

// From the first key to the results file, with either key on Start.
TEST_F(KeyboardDrill, AWholeDrillRunsOnTheKeyboardAlone) {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Qt::Key startKey : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(QKeySequence(startKey).toString().toStdString());
        // Multiplication, level 3, one minute.
        ASSERT_NO_FATAL_FAILURE(Press({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Tab}));
        ASSERT_NO_FATAL_FAILURE(Press({AltDown, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Tab}));
        ASSERT_NO_FATAL_FAILURE(Press({Qt::Key_Down, Qt::Key_Tab}));
        ASSERT_EQ(Focused(), &StartButton());
        ASSERT_NO_FATAL_FAILURE(Press(startKey));

        ASSERT_FALSE(StartButton().isVisible()) << "Start began the drill";
        ASSERT_TRUE(Text("answerBox").isEnabled());
        EXPECT_EQ(Focused(), &Text("answerBox"));
        for (const bool right : {true, false, true}) {
            const int answer = Solve(Label("problem").text());
            ASSERT_GT(answer, 0) << Label("problem").text().toStdString();
            ASSERT_NO_FATAL_FAILURE(TypeIntoFocus(QString::number(right ? answer : answer + 1)));
            ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Return));
            EXPECT_TRUE(Text("answerBox").text().isEmpty());
        }
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Tab));
        EXPECT_EQ(Focused(), &Text("answerBox")) << "nothing else takes the focus during a drill";
        EXPECT_EQ(Record().solvedCount, 3);
        EXPECT_EQ(Record().correctCount, 2);

        // Enter on "Время закончилось!", then Tab to "Нет" and Enter: back to
        // choosing, the lists free again.
        const std::size_t boxesBefore = boxes.Shown().size();
        AnswerBoxes({{Qt::Key_Return}, {Qt::Key_Tab, Qt::Key_Return}});
        ASSERT_NO_FATAL_FAILURE(Tick(60));
        ASSERT_EQ(boxes.Shown().size(), boxesBefore + 2);
        EXPECT_EQ(boxes.Shown().back().answer, drill::BoxAnswer::No);
        ASSERT_TRUE(Combo("operationList").isEnabled());
        // The window system gives the keyboard back to the window once the
        // box is gone; the offscreen platform leaves that to the test.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(Focused(), &Combo("operationList")) << "the next drill is chosen from the top";
    }

    QFile written(QString::fromUtf8(results::ResultsFileName.data(),
                                    static_cast<qsizetype>(results::ResultsFileName.size())));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray lines = written.readAll();
    const std::string line = results::ToWindows1251(". Умножение-3, 1 мин., примеров: 3, решено правильно: 2.\r\n");
    EXPECT_EQ(lines.count(QByteArray::fromStdString(line)), 2) << lines.toStdString();
}

}  // namespace
