#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drill/answer_reader.h"
#include "drill/drill_form.h"
#include "fake_journal.h"
#include "fake_window.h"

namespace {

using drill::DrillEnding;
using drill::Operation;
using namespace std::chrono_literals;

// A started program whose drills are told to a journal, on a clock the test
// moves by hand.
class JournalFixture : public testing::Test {
protected:
    fake::Window window;
    fake::FixedRandom random{{0.5}};
    fake::Results results{window.log};
    fake::Journal journal{window.log};
    fake::ManualClock clock;
    drill::DrillForm form{window.elements(), random, results, journal, [] { return 45296.75; },
                          [this] { return clock.now; }};

    void SetUp() override { form.OnLoad(); }

    void Start(int operationIndex, int levelIndex, int minutesIndex) {
        window.operationList.index = operationIndex;
        form.OnOperationPicked();
        window.levelList.index = levelIndex;
        form.OnLevelPicked();
        window.minutesList.index = minutesIndex;
        form.OnMinutesPicked();
        form.OnStart();
    }
    void Type(const std::string& text) {
        window.answerBox.text = text;
        form.OnAnswerKey(13);
    }
    std::ptrdiff_t Position(const std::string& entry) const {
        const auto found = std::find(window.log.begin(), window.log.end(), entry);
        return found - window.log.begin();
    }
};

TEST_F(JournalFixture, ADrillBeginsWithThePupilsChoices) {
    Start(5, 2, 1);
    ASSERT_EQ(journal.begun.size(), 1u);
    EXPECT_EQ(journal.begun[0].operationKind, 6);
    EXPECT_EQ(journal.begun[0].operationName, "Случайные действия");
    EXPECT_EQ(journal.begun[0].level, 3);
    EXPECT_EQ(journal.begun[0].minutes, 2);
    EXPECT_TRUE(journal.answers.empty());
    EXPECT_TRUE(journal.ended.empty());
}

struct Typed {
    std::string text;
    std::chrono::milliseconds thinking;
};

// Every Enter is one answer: the problem it answered, the text as typed, the
// value read from it, the verdict, and the time since the problem came up.
TEST_F(JournalFixture, EachAnswerComesWithItsProblemTextVerdictAndTime) {
    Start(0, 0, 0);  // addition, level 1: 0.5 draws give 6 + 6
    const std::string right = std::to_string(form.Record().expectedAnswer);
    const Typed typed[] = {{right, 1500ms}, {"  " + right + " ", 0ms}, {"abc", 250ms}, {"", 90'000ms},
                           {"1,2e1", 3ms},  {"&HC", 41ms},          {right + "5", 999ms}};
    for (const Typed& t : typed) {
        const auto first = form.Record().firstNumber;
        const auto second = form.Record().secondNumber;
        const auto expected = form.Record().expectedAnswer;
        clock.Advance(t.thinking);
        Type(t.text);
        const drill::JudgedAnswer& a = journal.answers.back();
        EXPECT_EQ(a.operation, Operation::Addition) << t.text;
        EXPECT_EQ(a.firstNumber, first) << t.text;
        EXPECT_EQ(a.secondNumber, second) << t.text;
        EXPECT_EQ(a.expectedAnswer, expected) << t.text;
        EXPECT_EQ(a.typed, t.text);
        EXPECT_EQ(a.valueRead, drill::ReadAnswer(t.text)) << t.text;
        EXPECT_EQ(a.right, a.valueRead == expected) << t.text;
        EXPECT_EQ(a.milliseconds, t.thinking.count()) << t.text;
    }
    ASSERT_EQ(journal.answers.size(), std::size(typed));
    EXPECT_EQ(std::count_if(journal.answers.begin(), journal.answers.end(),
                            [](const drill::JudgedAnswer& a) { return a.right; }),
              form.Record().correctCount);
    EXPECT_EQ(form.Record().correctCount, 3u);  // right, right with blanks, &HC = 12
}

// In the mixed modes the answer carries the operation that was on show.
TEST_F(JournalFixture, AnAnswerCarriesTheOperationItsProblemShowed) {
    Start(5, 1, 0);  // one random operation per problem
    const std::pair<double, Operation> draws[] = {{0.1, Operation::Addition}, {0.3, Operation::Subtraction},
                                                  {0.6, Operation::Multiplication}, {0.9, Operation::Division}};
    for (const auto& [draw, operation] : draws) {
        random.SetDraws({draw});
        Type("");  // shows a problem of `operation`
        Type("");
        EXPECT_EQ(journal.answers.back().operation, operation) << window.problem.caption;
    }
}

// The drill ends in the journal when its time runs out, with the counts of
// the summary, before the pupil sees the first box.
TEST_F(JournalFixture, TheEndOfTimeEndsTheDrillWithTheSummaryCounts) {
    Start(0, 0, 0);
    Type(std::to_string(form.Record().expectedAnswer));
    Type("0");
    for (int second = 0; second < 60; ++second) form.OnTick();
    ASSERT_EQ(journal.ended.size(), 1u);
    EXPECT_EQ(journal.ended[0].ending, DrillEnding::TimeUp);
    EXPECT_EQ(journal.ended[0].problems, 2u);
    EXPECT_EQ(journal.ended[0].right, 1u);
    EXPECT_LT(Position("Journal.DrillEnded()"), Position("boxes.Show( Внимание!|Время закончилось!)"));
    ASSERT_EQ(results.lines.size(), 1u);
    EXPECT_EQ(results.lines[0].solved, 2u);
    EXPECT_EQ(results.lines[0].correct, 1u);
    form.OnUnload();  // "Да" closed the window: the drill has ended already
    EXPECT_EQ(journal.ended.size(), 1u);
}

TEST_F(JournalFixture, ClosingTheWindowMidDrillCutsTheDrillShort) {
    Start(2, 0, 4);
    Type("1");
    Type("2");
    Type("3");
    form.OnTick();
    form.OnUnload();
    ASSERT_EQ(journal.ended.size(), 1u);
    EXPECT_EQ(journal.ended[0].ending, DrillEnding::WindowClosed);
    EXPECT_EQ(journal.ended[0].problems, 3u);
    EXPECT_EQ(journal.ended[0].right, form.Record().correctCount);
    EXPECT_TRUE(results.lines.empty());
}

TEST_F(JournalFixture, ClosingBetweenDrillsTellsTheJournalNothing) {
    form.OnUnload();
    EXPECT_TRUE(journal.ended.empty());
}

// Each drill of a run is a drill of its own; the first answer of the second
// is timed from its own first problem.
TEST_F(JournalFixture, TwoDrillsOneAfterTheOther) {
    window.boxes.answers = {drill::BoxAnswer::No};  // "Нет": back to the choices
    Start(0, 0, 0);
    Type("1");
    for (int second = 0; second < 60; ++second) form.OnTick();
    clock.Advance(5000ms);
    Start(3, 4, 0);
    clock.Advance(700ms);
    Type("1");
    ASSERT_EQ(journal.begun.size(), 2u);
    EXPECT_EQ(journal.begun[1].operationName, "Деление");
    ASSERT_EQ(journal.answers.size(), 2u);
    EXPECT_EQ(journal.answers[1].milliseconds, 700);
    EXPECT_EQ(journal.answers[1].operation, Operation::Division);
    form.OnUnload();
    ASSERT_EQ(journal.ended.size(), 2u);
    EXPECT_EQ(journal.ended[1].ending, DrillEnding::WindowClosed);
    EXPECT_EQ(journal.ended[1].problems, 1u);
}

}  // namespace
