#include "fluency/fluency_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fluency {
namespace {

const Fact SevenEight{Operation::Multiplication, 7, 8};

// A short way to write an answer to 7 × 8 (or 8 × 7 when turned).
struct Given {
    bool right;
    std::uint32_t milliseconds;
    std::int64_t day;
    bool turned = false;
};

struct StatusCase {
    const char* name;
    std::vector<Given> answers;
    FactStatus status;
    Thresholds thresholds = DefaultThresholds;
};

Thresholds QuickWithinFiveSeconds() {
    Thresholds t;
    t.quickMilliseconds = 5000;
    return t;
}

const StatusCase StatusCases[] = {
    {"no_answers", {}, FactStatus::TooFewAnswers},
    {"four_answers_are_too_few", {{true, 1000, 1}, {true, 1000, 1}, {true, 1000, 2}, {true, 1000, 2}},
     FactStatus::TooFewAnswers},
    {"right_and_quick_on_two_days",
     {{true, 1000, 1}, {true, 1200, 1}, {true, 900, 2}, {true, 1500, 2}, {true, 2000, 2}}, FactStatus::Known},
    {"right_and_quick_on_one_day_only",
     {{true, 1000, 1}, {true, 1200, 1}, {true, 900, 1}, {true, 1500, 1}, {true, 2000, 1}}, FactStatus::Learning},
    {"a_run_of_right_quick_answers_over_two_days",
     {{true, 1000, 1}, {true, 1000, 1}, {true, 1000, 1}, {true, 1000, 1}, {true, 1000, 1}, {true, 1000, 2},
      {true, 1000, 2}, {true, 1000, 2}, {true, 1000, 2}, {true, 1000, 2}},
     FactStatus::Known},
    {"a_slip_starts_the_run_again",
     {{true, 1000, 1}, {true, 1000, 1}, {true, 1000, 1}, {false, 1000, 2}, {true, 1000, 2}, {true, 1000, 2},
      {true, 1000, 2}, {true, 1000, 2}, {true, 1000, 2}},
     FactStatus::Learning},
    {"right_but_eight_seconds_each",
     {{true, 8000, 1}, {true, 8000, 1}, {true, 8000, 2}, {true, 8000, 2}, {true, 8000, 3}}, FactStatus::Learning},
    {"one_slow_answer_among_quick_ones",
     {{true, 1000, 1}, {true, 1000, 1}, {true, 4000, 2}, {true, 1000, 2}, {true, 1000, 3}}, FactStatus::Learning},
    {"three_seconds_exactly_is_quick",
     {{true, 3000, 1}, {true, 3000, 1}, {true, 3000, 2}, {true, 3000, 2}, {true, 3000, 3}}, FactStatus::Known},
    {"a_millisecond_more_is_slow",
     {{true, 3001, 1}, {true, 3000, 1}, {true, 3000, 2}, {true, 3000, 2}, {true, 3000, 3}}, FactStatus::Learning},
    {"mixed", {{true, 1000, 1}, {false, 1000, 1}, {true, 1000, 2}, {false, 1000, 2}, {true, 1000, 3}},
     FactStatus::Learning},
    {"mostly_wrong", {{false, 1000, 1}, {true, 1000, 1}, {false, 1000, 2}, {false, 1000, 2}, {true, 1000, 3}},
     FactStatus::NotYet},
    {"old_mistakes_no_longer_count",
     {{false, 1000, 1}, {false, 1000, 1}, {false, 1000, 1}, {true, 1000, 2}, {true, 1000, 2}, {true, 1000, 3},
      {true, 1000, 3}, {true, 1000, 4}},
     FactStatus::Known},
    {"recent_mistakes_undo_what_was_known",
     {{true, 1000, 1}, {true, 1000, 1}, {true, 1000, 2}, {true, 1000, 2}, {true, 1000, 3}, {false, 1000, 4},
      {false, 1000, 4}, {false, 1000, 4}},
     FactStatus::NotYet},
    {"seven_eight_and_eight_seven_are_one_fact",
     {{true, 1000, 1}, {true, 1000, 1, true}, {true, 1000, 2}, {true, 1000, 2, true}, {true, 1000, 2, true}},
     FactStatus::Known},
    {"threshold_from_the_table",
     {{true, 4500, 1}, {true, 4500, 1}, {true, 4500, 2}, {true, 4500, 2}, {true, 4500, 3}}, FactStatus::Known,
     QuickWithinFiveSeconds()},
};

class StatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTest, JudgesTheFactFromItsRecentAnswers) {
    const StatusCase& c = GetParam();
    FluencyModel model(c.thresholds);
    for (const Given& g : c.answers) {
        model.Add({Operation::Multiplication, g.turned ? 8 : 7, g.turned ? 7 : 8, g.right, g.milliseconds, g.day});
    }
    EXPECT_EQ(model.Summary(SevenEight).status, c.status);
    EXPECT_EQ(model.KnownCount(Operation::Multiplication), c.status == FactStatus::Known ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(Answers, StatusTest, testing::ValuesIn(StatusCases),
                         [](const testing::TestParamInfo<StatusCase>& row) { return std::string(row.param.name); });

TEST(FluencyModel, SummaryGivesAnswersWrongOnesAndMedianTime) {
    FluencyModel model;
    for (const std::uint32_t ms : {4000U, 1000U, 9000U, 2000U, 3000U}) {
        model.Add({Operation::Division, 56, 8, ms != 9000, ms, 1});
    }
    const FactSummary summary = model.Summary({Operation::Division, 7, 8});
    EXPECT_EQ(summary.answers, 5U);
    EXPECT_EQ(summary.wrong, 1U);
    EXPECT_EQ(summary.medianMilliseconds, 3000U);
    EXPECT_EQ(summary.recentWrong, 1U);
    EXPECT_EQ(summary.recentSlow, 1U);  // the right answer of 4 s
}

TEST(FluencyModel, ProblemsOutsideTheFactsCountInTheOperationOnly) {
    FluencyModel model;
    for (int i = 0; i < 6; ++i) model.Add({Operation::Addition, 3, 29, true, 1000, 1});
    model.Add({Operation::Addition, 5, 7, false, 1000, 1});
    EXPECT_EQ(model.Totals(Operation::Addition).answers, 7U);
    EXPECT_EQ(model.Totals(Operation::Addition).right, 6U);
    EXPECT_EQ(model.Totals(Operation::Multiplication).answers, 0U);
    for (const FactSummary& s : model.Summaries(Operation::Addition)) {
        const bool fiveSeven = s.fact == Fact{Operation::Addition, 5, 7};
        EXPECT_EQ(s.answers, fiveSeven ? 1U : 0U);
    }
    EXPECT_TRUE(model.MostInNeed(5).empty());
}

TEST(FluencyModel, MostInNeedPutsUnknownFactsFirstAndLeavesOutTooFewAnswers) {
    FluencyModel model;
    const auto answer = [&](int a, int b, bool right, std::uint32_t ms, int times) {
        for (int i = 0; i < times; ++i) model.Add({Operation::Multiplication, a, b, right, ms, i});
    };
    answer(6, 7, true, 8000, 5);   // learning: right and slow
    answer(7, 8, false, 2000, 5);  // not yet
    answer(8, 6, true, 5000, 5);   // learning, quicker than 6 × 7
    answer(9, 7, false, 2000, 4);  // too few to say
    answer(2, 2, true, 500, 5);    // known
    answer(9, 6, false, 2000, 3);  // not yet, after two right answers
    model.Add({Operation::Multiplication, 9, 6, true, 1000, 9});
    model.Add({Operation::Multiplication, 9, 6, true, 1000, 9});

    std::vector<std::string> listed;
    for (const FactSummary& s : model.MostInNeed(5)) listed.push_back(FactText(s.fact));
    EXPECT_EQ(listed, (std::vector<std::string>{"7 × 8", "6 × 9", "6 × 7", "6 × 8"}));
    EXPECT_EQ(model.MostInNeed(2).size(), 2U);
}

}  // namespace
}  // namespace fluency
