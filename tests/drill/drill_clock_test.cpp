#include <gtest/gtest.h>

#include "drill_fixture.h"

namespace {

using drill::BoxStyle;
using Answer = drill::BoxAnswer;

class Clock : public DrillFixture {};

TEST_F(Clock, EachTickShowsTheSecondsElapsed) {
    StartDrill(0, 0, 1);
    Tick();
    EXPECT_EQ(window.secondsBox.text, "1");
    Tick(99);
    EXPECT_EQ(window.secondsBox.text, "100");
    EXPECT_EQ(record().elapsedSeconds, 100);
    EXPECT_EQ(record().elapsedMinutes, 1);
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
    EXPECT_TRUE(window.clock.enabled);
    EXPECT_EQ(window.boxes.shown.size(), 1u) << "only the welcome box so far";
    Tick();
    EXPECT_FALSE(window.clock.enabled);
    EXPECT_EQ(window.secondsBox.text, std::to_string(GetParam().lastTick));
    EXPECT_EQ(record().elapsedMinutes, GetParam().minutesIndex + 1);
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
        EXPECT_EQ(window.problem.caption.at(window.problem.caption.find(' ') + 1), sign) << second;
    }
}

TEST_F(Clock, TheEndOfADrillRunsItsStepsInOrder) {
    StartDrill(1, 1, 0);
    Type("");
    Type("");
    window.boxes.answers = {Answer::No};
    Tick(59);
    window.log.clear();
    Tick();
    const fake::Log expected{
        "secondsBox.SetText(60)",
        "clock.SetEnabled(0)",
        "problem.SetCaption()",
        "answerBox.SetText()",
        "answerBox.SetEnabled(0)",
        "boxes.Show( Внимание!|Время закончилось!)",
        "music.Close()",
        "window.SetBackColour(sys:15)",
        "boxes.Show( Ваши успехи|Решено примеров: 2\rРешено правильно: 0\r\rЗакрыть программу?)",
        "Results.Append()",
        "operationCaption.SetForeColour(sys:18)", "operationList.SetEnabled(1)", "operationList.SetText()",
        "secondsBox.SetText()",
        "levelCaption.SetForeColour(sys:18)", "levelList.SetEnabled(1)", "levelList.SetText()",
        "minutesCaption.SetForeColour(sys:18)", "minutesList.SetEnabled(1)", "minutesList.SetText()",
        "startButton.SetVisible(1)",
        "operationCaption.SetCaption(Выберите действие)",
        "window.SetCaption(Цифрокрут!)"};
    EXPECT_EQ(window.log, expected);
    const auto& summary = window.boxes.shown.back();
    EXPECT_EQ(summary.style, BoxStyle::YesNo);
    EXPECT_EQ(summary.kind, drill::BoxKind::Summary);
}

TEST_F(Clock, NoBoxIsShownWhileTheTimerRuns) {
    StartDrill(5, 2, 0);
    Tick(60);
    ASSERT_EQ(window.boxes.shown.size(), 3u);
    for (const auto& box : window.boxes.shown) EXPECT_FALSE(box.timerWasEnabled) << box.title;
}

TEST_F(Clock, YesWritesTheLineThenUnloads) {
    StartDrill(5, 2, 0);
    for (int i = 0; i < 3; ++i) Type("x");
    window.boxes.answers = {Answer::Yes};
    Tick(60);
    EXPECT_EQ(window.boxes.shown.back().kind, drill::BoxKind::Summary);
    EXPECT_TRUE(window.boxes.answers.empty()) << "the summary took the Yes";
    ASSERT_EQ(results.lines.size(), 1u);
    const auto& line = results.lines[0];
    EXPECT_EQ(line.operationName, "Случайные действия");
    EXPECT_EQ(line.level, 3);
    EXPECT_EQ(line.minutes, 1);
    EXPECT_EQ(line.solved, 3u);
    EXPECT_EQ(line.correct, 0u);
    EXPECT_TRUE(window.window.unloaded);
    EXPECT_EQ(window.log.back(), "window.Unload()");
    EXPECT_EQ(*(window.log.end() - 2), "Results.Append()");
    form.OnUnload();
    EXPECT_EQ(results.closes, 1);
}

TEST_F(Clock, NoLeavesTheWindowReadyForANewDrill) {
    StartDrill(4, 3, 0);
    Type("7");
    window.boxes.answers = {Answer::No};
    Tick(60);
    EXPECT_FALSE(window.window.unloaded);
    EXPECT_EQ(window.window.caption, "Цифрокрут!");
    EXPECT_EQ(window.window.back, drill::colours::ButtonFace);
    for (auto* list : {&window.operationList, &window.levelList, &window.minutesList}) {
        EXPECT_TRUE(list->enabled);
        EXPECT_TRUE(list->text.empty());
    }
    for (auto* label : {&window.operationCaption, &window.levelCaption, &window.minutesCaption})
        EXPECT_EQ(label->fore, drill::colours::ButtonText);
    EXPECT_EQ(window.operationCaption.caption, "Выберите действие");
    EXPECT_TRUE(window.startButton.visible);
    EXPECT_FALSE(window.answerBox.enabled);
    EXPECT_TRUE(window.secondsBox.text.empty());
    EXPECT_TRUE(window.problem.caption.empty());
    EXPECT_EQ(record().mode, std::nullopt);
    EXPECT_EQ(record().level, 0);
    EXPECT_EQ(record().drillMinutes, 0);
    // What the next Start zeroes is still there until then.
    EXPECT_EQ(record().operationName, "4 действия");
    EXPECT_EQ(record().solvedCount, 1u);
    EXPECT_EQ(record().elapsedSeconds, 60);

    form.OnStart();
    EXPECT_EQ(window.boxes.shown.back().text, "Введите действие, уровень, время.");
}

TEST_F(Clock, ASecondDrillCountsFromOneAndLastsItsFullLength) {
    window.boxes.answers = {Answer::No, Answer::No};
    StartDrill(0, 0, 0);
    Tick(60);
    StartDrill(1, 0, 1);
    Tick();
    EXPECT_EQ(window.secondsBox.text, "1");
    Tick(118);
    EXPECT_TRUE(window.clock.enabled);
    Tick();
    EXPECT_FALSE(window.clock.enabled);
    ASSERT_EQ(results.lines.size(), 2u);
    EXPECT_EQ(results.lines[0].operationName, "Сложение");
    EXPECT_EQ(results.lines[1].operationName, "Вычитание");
    EXPECT_EQ(results.lines[1].minutes, 2);
}

TEST_F(Clock, WithNoAnswersTheSummaryShowsZerosAndALineIsWritten) {
    window.boxes.answers = {Answer::No};
    StartDrill(3, 4, 0);
    Tick(60);
    EXPECT_EQ(window.boxes.shown.back().text, "Решено примеров: 0\rРешено правильно: 0\r\rЗакрыть программу?");
    ASSERT_EQ(results.lines.size(), 1u);
    EXPECT_EQ(results.lines[0].solved, 0u);
}

TEST_F(Clock, ALineThatCannotBeWrittenEndsTheProgramWithAReason) {
    results.appendFailure = "Не удалось записать результат в файл \"Результаты.txt\": на диске нет места.";
    StartDrill(0, 0, 0);
    Tick(60);
    EXPECT_EQ(window.boxes.shown.back().title, "Ошибка");
    EXPECT_EQ(window.boxes.shown.back().text, *results.appendFailure + "\r\rПрограмма будет закрыта.");
    EXPECT_EQ(window.window.terminatedWith, 1);
    EXPECT_FALSE(window.window.unloaded);
    EXPECT_FALSE(window.startButton.visible) << "the window is not set up for another drill";
    EXPECT_EQ(results.closes, 1);
}

TEST_F(Clock, ClosingTheWindowInADrillWritesNothingAndClosesTheFile) {
    StartDrill(0, 0, 0);
    Type("2");
    Tick(30);
    form.OnUnload();
    EXPECT_TRUE(results.lines.empty());
    EXPECT_EQ(results.closes, 1);
    EXPECT_FALSE(results.open);
}

}  // namespace
