#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <vector>

#include "outside_tools.h"
#include "problem_ink.h"
#include "program_run.h"
#include "screen_layout.h"

namespace {

const QString SubtractionCaption = QStringLiteral("^Вычитание$");

// Subtraction at level 5, one minute, picked with the keyboard, then Start:
// first numbers up to 100, taken away up to 50.
const QStringList ChooseAndStart{QStringLiteral("Down"), QStringLiteral("Down"),  QStringLiteral("Tab"),
                                 QStringLiteral("Down"), QStringLiteral("Down"),  QStringLiteral("Down"),
                                 QStringLiteral("Down"), QStringLiteral("Down"),  QStringLiteral("Tab"),
                                 QStringLiteral("Down"), QStringLiteral("Tab"),   QStringLiteral("space")};

// Problems looked at, each after an empty answer: enough that two-digit
// ones come up many times over.
constexpr int ProblemsLookedAt = 24;
// Numbers, signs and "=" stand a blank apart; the digits of a number lie
// closer than this many pixels.
constexpr int WordGap = 5;

QString ScreenshotPath(const QString& name) { return QDir(QStringLiteral(SCREENSHOT_FOLDER)).filePath(name); }

// How many digits a group of ink holds: its runs of inked columns.
int Digits(const QImage& label, const QRect& group, QColor ground, QColor ink) {
    int runs = 0;
    bool previous = false;
    for (int x = group.left(); x <= group.right(); ++x) {
        bool inked = false;
        for (int y = 0; y < label.height() && !inked; ++y) inked = IsInk(label.pixelColor(x, y), ground, ink);
        if (inked && !previous) ++runs;
        previous = inked;
    }
    return runs;
}

// The real program in a drill of two- and three-digit problems: each one is
// drawn whole on one line in the problem's place, both numbers, the sign
// and the "=", which ends left of the answer box.
TEST(ProblemOnScreen, ShowsEveryProblemWholeWithItsEqualsSignLeftOfTheAnswerBox) {
    ProgramRun program(QStringLiteral(TSIFROKRUT_PROGRAM));
    const QString box = WaitForWindow(WelcomeBoxName);
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(PressKeys(box, {QStringLiteral("Return")}));
    const QString windowId = WaitForWindow(WindowName);
    ASSERT_FALSE(windowId.isEmpty());
    ASSERT_TRUE(PressKeys(windowId, ChooseAndStart));
    ASSERT_FALSE(WaitForWindow(SubtractionCaption).isEmpty());

    const QRect place = PixelRect(*Element("problem").place);
    const QRect answerBox = PixelRect(*Element("answerBox").place);
    const QColor ink = FromBgr(*Element("problem").textColour);
    const QPoint free = Owners().FreePoints().front();
    int twoDigitProblems = 0;
    for (int problem = 0; problem < ProblemsLookedAt; ++problem) {
        SCOPED_TRACE("problem " + std::to_string(problem + 1));
        // The answer box's text cursor blinks; the problem's place does not.
        QThread::msleep(200);
        const QImage shot = Screenshot(windowId, ScreenshotPath(QStringLiteral("problem.png")));
        ASSERT_EQ(shot.size(), ClientSize());
        const QColor ground = shot.pixelColor(free);
        const QImage label = shot.copy(place);
        const ProblemInk seen = ReadProblemInk(label, ground, ink, WordGap);

        EXPECT_EQ(seen.lines, 1);
        ASSERT_EQ(seen.groups.size(), 4u) << "two numbers, the sign and \"=\"";
        EXPECT_GT(seen.groups.front().left(), 0) << "cut off at the left";
        EXPECT_EQ(seen.rowRunsPerGroup.back(), 2) << "the last group is not the two bars of \"=\"";
        EXPECT_LT(place.left() + seen.groups.back().right(), answerBox.left()) << "\"=\" is not left of the answer box";
        const int first = Digits(label, seen.groups[0], ground, ink);
        const int second = Digits(label, seen.groups[2], ground, ink);
        EXPECT_GE(first, second) << "a difference's first number is the larger";
        if (std::min(first, second) >= 2) {
            if (twoDigitProblems++ == 0) shot.save(ScreenshotPath(QStringLiteral("two_digit_problem.png")));
        }
        ASSERT_TRUE(PressKeys(windowId, {QStringLiteral("Return")}));
    }
    EXPECT_GT(twoDigitProblems, 0) << "no problem with two two-digit numbers came up";
    std::printf("%d of %d problems had two numbers of two digits or more\n", twoDigitProblems, ProblemsLookedAt);
}

}  // namespace
