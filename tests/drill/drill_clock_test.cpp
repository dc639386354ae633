#include <gtest/gtest.h>

#include "drill_fixture.h"

namespace {

using drill::BoxStyle;
namespace answer = drill::box_answer;

class Clock : public DrillFixture {};

TEST_F(Clock, EachTickShowsTheSecondsElapsed) {
    StartDrill(0, 0, 1);
    Tick();
    EXPECT_EQ(window.Text2.text, "1");
    Tick(99);
    EXPECT_EQ(window.Text2.text, "100");
    EXPECT_EQ(record().ElapsedSeconds, 100);
    EXPECT_EQ(record().ElapsedMinutes, 1);
}

struct Length {
    int minutesIndex;
    int lastTick;
};

void PrintTo(const Length& l, std::ostream* os) { *os << "ends on tick " << l.lastTick; }

class DrillLength : public DrillFixture, public testing::WithParamInterface<Length> {};

TEST_P(DrillLength, EndsOnTheTickOfItsLastMinuteAndNotBefore) {
    StartDrill(0, 0, GetParam().minutesIndex);
    Tick(GetParam().lastTick - 1);
    EXPECT_TRUE(window.Timer1.enabled);
    EXPECT_EQ(window.Boxes.shown.size(), 1u) << "only the welcome box so far";
    Tick();
    EXPECT_FALSE(window.Timer1.enabled);
    EXPECT_EQ(window.Text2.text, std::to_string(GetParam().lastTick));
    EXPECT_EQ(record().ElapsedMinutes, GetParam().minutesIndex + 1);
    EXPECT_EQ(results.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OneToFiveMinutes, DrillLength,
                         testing::Values(Length{0, 60}, Length{1, 120}, Length{2, 180}, Length{3, 240},
                                         Length{4, 300}),
                         [](const testing::TestParamInfo<Length>& c) {
                             return "Minutes" + std::to_string(c.param.minutesIndex + 1);
                         });

TEST_F(Clock, FourOperationsModeMovesThroughItsQuartersInAFiveMinuteDrill) {
    StartDrill(4, 0, 4);
    const std::pair<int, char> changes[] = {{74, '+'}, {75, '-'}, {149, '-'}, {150, 'x'}, {224, 'x'}, {225, ':'}, {299, ':'}};
    int now = 0;
    for (auto [second, sign] : changes) {
        Tick(second - now);
        now = second;
        Type("");
        EXPECT_EQ(window.Label2.caption.at(window.Label2.caption.find(' ') + 1), sign) << second;
    }
}

TEST_F(Clock, TheEndOfADrillRunsItsStepsInOrder) {
    StartDrill(1, 1, 0);
    Type("");
    Type("");
    window.Boxes.answers = {answer::No};
    Tick(59);
    window.log.clear();
    Tick();
    const fake::Log expected{
        "Text2.SetText(60)",
        "Timer1.SetEnabled(0)",
        "Label2.SetCaption()",
        "Text1.SetText()",
        "Text1.SetEnabled(0)",
        "MsgBox.Show( Внимание!|Время закончилось!)",
        "WindowsMediaPlayer1.Close()",
        "Form1.SetBackColour(sys:15)",
        "MsgBox.Show( Ваши успехи|Решено примеров: 2\rРешено правильно: 0\r\rЗакрыть программу?)",
        "Results.Append()",
        "Label3.SetForeColour(sys:18)", "Combo1.SetEnabled(1)", "Combo1.SetText()",
        "Text2.SetText()",
        "Label4.SetForeColour(sys:18)", "Combo2.SetEnabled(1)", "Combo2.SetText()",
        "Label5.SetForeColour(sys:18)", "Combo3.SetEnabled(1)", "Combo3.SetText()",
        "Command1.SetVisible(1)",
        "Label3.SetCaption(Выберите действие)",
        "Form1.SetCaption(Цифрокрут!)"};
    EXPECT_EQ(window.log, expected);
    const auto& summary = window.Boxes.shown.back();
    EXPECT_EQ(summary.style, BoxStyle::YesNo);
    EXPECT_EQ(record().CloseChoice, answer::No);
    EXPECT_TRUE(record().PromptText.empty());
}

TEST_F(Clock, NoBoxIsShownWhileTheTimerRuns) {
    StartDrill(5, 2, 0);
    Tick(60);
    ASSERT_EQ(window.Boxes.shown.size(), 3u);
    for (const auto& box : window.Boxes.shown) EXPECT_FALSE(box.timerWasEnabled) << box.title;
}

TEST_F(Clock, YesWritesTheLineThenUnloads) {
    StartDrill(5, 2, 0);
    for (int i = 0; i < 3; ++i) Type("x");
    window.Boxes.answers = {answer::Yes};
    Tick(60);
    EXPECT_EQ(record().CloseChoice, answer::Yes);
    ASSERT_EQ(results.lines.size(), 1u);
    const auto& line = results.lines[0];
    EXPECT_EQ(line.operationName, "Случайные действия");
    EXPECT_EQ(line.level, 3);
    EXPECT_EQ(line.minutes, 1);
    EXPECT_EQ(line.solved, 3u);
    EXPECT_EQ(line.correct, 0u);
    EXPECT_TRUE(window.Form1.unloaded);
    EXPECT_EQ(window.log.back(), "Form1.Unload()");
    EXPECT_EQ(*(window.log.end() - 2), "Results.Append()");
    form.Form1Unload();
    EXPECT_EQ(results.closes, 1);
}

TEST_F(Clock, NoLeavesTheWindowReadyForANewDrill) {
    StartDrill(4, 3, 0);
    Type("7");
    window.Boxes.answers = {answer::No};
    Tick(60);
    EXPECT_FALSE(window.Form1.unloaded);
    EXPECT_EQ(window.Form1.caption, "Цифрокрут!");
    EXPECT_EQ(window.Form1.back, drill::colours::ButtonFace);
    for (auto* list : {&window.Combo1, &window.Combo2, &window.Combo3}) {
        EXPECT_TRUE(list->enabled);
        EXPECT_TRUE(list->text.empty());
    }
    for (auto* label : {&window.Label3, &window.Label4, &window.Label5})
        EXPECT_EQ(label->fore, drill::colours::ButtonText);
    EXPECT_EQ(window.Label3.caption, "Выберите действие");
    EXPECT_TRUE(window.Command1.visible);
    EXPECT_FALSE(window.Text1.enabled);
    EXPECT_TRUE(window.Text2.text.empty());
    EXPECT_TRUE(window.Label2.caption.empty());
    EXPECT_EQ(record().OperationKind, 0);
    EXPECT_EQ(record().Level, 0);
    EXPECT_EQ(record().DrillMinutes, 0);
    // What the next Start zeroes is still there until then.
    EXPECT_EQ(record().OperationName, "4 действия");
    EXPECT_EQ(record().SolvedCount, 1u);
    EXPECT_EQ(record().ElapsedSeconds, 60);

    form.Command1Click();
    EXPECT_EQ(window.Boxes.shown.back().text, "Введите действие, уровень, время.");
}

TEST_F(Clock, ASecondDrillCountsFromOneAndLastsItsFullLength) {
    window.Boxes.answers = {answer::No, answer::No};
    StartDrill(0, 0, 0);
    Tick(60);
    StartDrill(1, 0, 1);
    Tick();
    EXPECT_EQ(window.Text2.text, "1");
    Tick(118);
    EXPECT_TRUE(window.Timer1.enabled);
    Tick();
    EXPECT_FALSE(window.Timer1.enabled);
    ASSERT_EQ(results.lines.size(), 2u);
    EXPECT_EQ(results.lines[0].operationName, "Сложение");
    EXPECT_EQ(results.lines[1].operationName, "Вычитание");
    EXPECT_EQ(results.lines[1].minutes, 2);
}

TEST_F(Clock, WithNoAnswersTheSummaryShowsZerosAndALineIsWritten) {
    window.Boxes.answers = {answer::No};
    StartDrill(3, 4, 0);
    Tick(60);
    EXPECT_EQ(window.Boxes.shown.back().text, "Решено примеров: 0\rРешено правильно: 0\r\rЗакрыть программу?");
    ASSERT_EQ(results.lines.size(), 1u);
    EXPECT_EQ(results.lines[0].solved, 0u);
}

TEST_F(Clock, ALineThatCannotBeWrittenEndsTheProgramWithAReason) {
    results.appendFailure = "Не удалось записать результат в файл \"Результаты.txt\": на диске нет места.";
    StartDrill(0, 0, 0);
    Tick(60);
    EXPECT_EQ(window.Boxes.shown.back().title, "Ошибка");
    EXPECT_EQ(window.Boxes.shown.back().text, *results.appendFailure + "\r\rПрограмма будет закрыта.");
    EXPECT_EQ(window.Form1.terminatedWith, 1);
    EXPECT_FALSE(window.Form1.unloaded);
    EXPECT_FALSE(window.Command1.visible) << "the window is not set up for another drill";
    EXPECT_EQ(results.closes, 1);
}

TEST_F(Clock, ClosingTheWindowInADrillWritesNothingAndClosesTheFile) {
    StartDrill(0, 0, 0);
    Type("2");
    Tick(30);
    form.Form1Unload();
    EXPECT_TRUE(results.lines.empty());
    EXPECT_EQ(results.closes, 1);
    EXPECT_FALSE(results.open);
}

}  // namespace
