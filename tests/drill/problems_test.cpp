#include "drill/problems.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "drill/level_ranges.h"
#include "fake_window.h"

namespace {

using drill::Operation;
using drill::OperationMode;

// The expected ranges by level, the table the progress view's level words
// are made from: both addends; the number taken away and the difference;
// the first factor or the divisor. The second factor and the quotient are
// 2 to 9 at every level.
using Range = drill::NumberRange;
using drill::AddendRange;
using drill::TableRowRange;
using drill::TwoToNine;

std::set<int> Span(Range r) {
    std::set<int> values;
    for (int v = r.low; v <= r.high; ++v) values.insert(v);
    return values;
}

// What one problem showed and stored.
struct Shown {
    int first, second, answer;
    std::string text;
};

struct Maker {
    fake::Log log;
    fake::Label label{"problem", log};
    drill::DrillRecord record;
    drill::SeededRandom random;
    drill::ProblemMaker maker{record, label, random};

    Shown Make(Operation operation) {
        switch (operation) {
        case Operation::Addition: maker.MakeAddition(); break;
        case Operation::Subtraction: maker.MakeSubtraction(); break;
        case Operation::Multiplication: maker.MakeMultiplication(); break;
        case Operation::Division: maker.MakeDivision(); break;
        }
        return {record.firstNumber, record.secondNumber, record.expectedAnswer, label.caption};
    }
};

const std::map<Operation, std::string> Signs = {
    {Operation::Addition, "+"}, {Operation::Subtraction, "-"},
    {Operation::Multiplication, "x"}, {Operation::Division, ":"}};

struct LevelOperation {
    int level;
    Operation operation;
};

void PrintTo(const LevelOperation& c, std::ostream* os) {
    *os << "operation " << static_cast<int>(c.operation) << ", level " << c.level;
}

class MakerRanges : public testing::TestWithParam<LevelOperation> {};

TEST_P(MakerRanges, ReachEveryValueOfTheRangeAndNoneOutside) {
    const auto [level, operation] = GetParam();
    Maker m;
    m.random.Seed(12345.678 + level);
    m.record.level = static_cast<std::uint8_t>(level);

    std::set<int> drawnA, drawnB;  // the two drawn values of each operation
    const std::regex shape("^([0-9]+) (.) ([0-9]+) = $");
    for (int i = 0; i < 4000; ++i) {
        const Shown s = m.Make(operation);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(s.text, parts, shape)) << s.text;
        EXPECT_EQ(parts[1], std::to_string(s.first));
        EXPECT_EQ(parts[2], Signs.at(operation));
        EXPECT_EQ(parts[3], std::to_string(s.second));
        switch (operation) {
        case Operation::Addition:
            EXPECT_EQ(s.answer, s.first + s.second);
            drawnA.insert(s.first);
            drawnB.insert(s.second);
            break;
        case Operation::Subtraction:
            EXPECT_EQ(s.first, s.second + s.answer);
            EXPECT_LE(s.first, 20 * level);
            drawnA.insert(s.second);
            drawnB.insert(s.answer);
            break;
        case Operation::Multiplication:
            EXPECT_EQ(s.answer, s.first * s.second);
            drawnA.insert(s.first);
            drawnB.insert(s.second);
            break;
        case Operation::Division:
            EXPECT_EQ(s.first, s.second * s.answer);
            drawnA.insert(s.second);
            drawnB.insert(s.answer);
            break;
        }
    }
    const bool table = operation == Operation::Multiplication || operation == Operation::Division;
    EXPECT_EQ(drawnA, Span(table ? TableRowRange(level) : AddendRange(level)));
    EXPECT_EQ(drawnB, Span(table ? TwoToNine : AddendRange(level)));
}

std::vector<LevelOperation> AllLevelsAndOperations() {
    std::vector<LevelOperation> all;
    for (int level = 1; level <= 5; ++level)
        for (auto op : {Operation::Addition, Operation::Subtraction, Operation::Multiplication,
                        Operation::Division})
            all.push_back({level, op});
    return all;
}

std::string CaseName(const testing::TestParamInfo<LevelOperation>& c) {
    static const char* const operationNames[] = {"", "Addition", "Subtraction", "Multiplication", "Division"};
    return operationNames[static_cast<int>(c.param.operation)] + std::string("Level") +
           std::to_string(c.param.level);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, MakerRanges, testing::ValuesIn(AllLevelsAndOperations()), CaseName);

// The extremes of the draw give the ends of each range exactly.
TEST(ProblemMaker, LowestAndHighestDrawsGiveTheEndsOfTheRanges) {
    fake::Log log;
    fake::Label label{"problem", log};
    drill::DrillRecord record;
    fake::FixedRandom random;
    drill::ProblemMaker maker{record, label, random};
    const double top = 0.9999999999999999;

    record.level = 5;
    random.SetDraws({0.0, top});
    maker.MakeAddition();
    EXPECT_EQ(label.caption, "1 + 50 = ");
    EXPECT_EQ(record.expectedAnswer, 51);

    random.SetDraws({top, top});
    maker.MakeAddition();
    EXPECT_EQ(label.caption, "50 + 50 = ");
    EXPECT_EQ(record.expectedAnswer, 100);

    record.level = 1;
    random.SetDraws({top, 0.0});  // number taken away first, then the difference
    maker.MakeSubtraction();
    EXPECT_EQ(label.caption, "11 - 10 = ");
    EXPECT_EQ(record.expectedAnswer, 1);

    record.level = 3;
    random.SetDraws({top, 0.0});
    maker.MakeMultiplication();
    EXPECT_EQ(label.caption, "7 x 2 = ");
    EXPECT_EQ(record.expectedAnswer, 14);

    random.SetDraws({0.0, top});  // divisor first, then the quotient
    maker.MakeDivision();
    EXPECT_EQ(label.caption, "54 : 6 = ");
    EXPECT_EQ(record.expectedAnswer, 9);
}

struct Drill {
    fake::Log log;
    fake::Label label{"problem", log};
    drill::DrillRecord record;
    fake::FixedRandom random;
    drill::ProblemMaker maker{record, label, random};

    char SignOfTaskAt(int seconds) {
        record.elapsedSeconds = static_cast<std::int16_t>(seconds);
        maker.MakeNext();
        return label.caption.at(label.caption.find(' ') + 1);
    }
};

TEST(Task, FourOperationsModeChangesOperationEachQuarter) {
    for (int minutes : {1, 2, 3, 4, 5}) {
        Drill d;
        d.record.mode = OperationMode::FourByQuarters;
        d.record.level = 2;
        d.record.drillMinutes = static_cast<std::uint8_t>(minutes);
        const int quarter = 15 * minutes;
        const char signs[] = {'+', '-', 'x', ':'};
        for (int q = 0; q < 4; ++q) {
            for (int s : {q * quarter, (q + 1) * quarter - 1}) {
                EXPECT_EQ(d.SignOfTaskAt(s), signs[q]) << minutes << " min, second " << s;
                EXPECT_EQ(d.maker.Shown(), static_cast<Operation>(q + 1));
            }
        }
    }
}

TEST(Task, FiveMinuteQuartersAreSeventyFiveSecondsLong) {
    Drill d;
    d.record.mode = OperationMode::FourByQuarters;
    d.record.level = 1;
    d.record.drillMinutes = 5;
    EXPECT_EQ(d.SignOfTaskAt(74), '+');
    EXPECT_EQ(d.SignOfTaskAt(75), '-');
    EXPECT_EQ(d.SignOfTaskAt(149), '-');
    EXPECT_EQ(d.SignOfTaskAt(150), 'x');
    EXPECT_EQ(d.SignOfTaskAt(224), 'x');
    EXPECT_EQ(d.SignOfTaskAt(225), ':');
    EXPECT_EQ(d.SignOfTaskAt(299), ':');
}

TEST(Task, FourOperationsModeMakesNothingPastTheLastQuarter) {
    Drill d;
    d.record.mode = OperationMode::FourByQuarters;
    d.record.level = 1;
    d.record.drillMinutes = 1;
    d.label.caption = "old";
    d.record.elapsedSeconds = 60;
    d.maker.MakeNext();
    EXPECT_EQ(d.label.caption, "old");
    EXPECT_EQ(d.random.drawn, 0u);
}

TEST(Task, RandomModeDrawsEachOperationFromItsQuarterOfTheDraw) {
    const std::pair<double, char> draws[] = {
        {0.0, '+'}, {0.2499, '+'}, {0.25, '-'}, {0.4999, '-'}, {0.5, 'x'}, {0.7499, 'x'}, {0.75, ':'}, {0.9999, ':'}};
    for (auto [r, sign] : draws) {
        Drill d;
        d.record.mode = OperationMode::Random;
        d.record.level = 1;
        d.record.drillMinutes = 1;
        d.random.SetDraws({r, 0.5, 0.5});
        EXPECT_EQ(d.SignOfTaskAt(0), sign) << r;
    }
}

TEST(Task, RandomModeDrawsAllFourOperationsOverManyProblems) {
    drill::DrillRecord record;
    fake::Log log;
    fake::Label label{"problem", log};
    drill::SeededRandom random;
    random.Seed(40000.25);
    drill::ProblemMaker maker{record, label, random};
    record.mode = OperationMode::Random;
    record.level = 3;
    record.drillMinutes = 2;
    std::map<char, int> seen;
    for (int i = 0; i < 2000; ++i) {
        maker.MakeNext();
        ++seen[label.caption.at(label.caption.find(' ') + 1)];
    }
    ASSERT_EQ(seen.size(), 4u);
    for (auto [sign, count] : seen) EXPECT_GT(count, 400) << sign;
}

TEST(Task, ModesOneToFourEachMakeTheirOwnOperation) {
    const char signs[] = {'+', '-', 'x', ':'};
    for (int kind = 1; kind <= 4; ++kind) {
        Drill d;
        d.record.mode = static_cast<OperationMode>(kind);
        d.record.level = 4;
        d.record.drillMinutes = 3;
        d.random.SetDraws({0.3, 0.6});
        EXPECT_EQ(d.SignOfTaskAt(100), signs[kind - 1]);
    }
}

TEST(Task, NoModeMakesNoProblem) {
    // No mode chosen, and numbers that are no mode's.
    for (std::optional<OperationMode> mode : {std::optional<OperationMode>{}, std::optional{OperationMode{0}},
                                              std::optional{OperationMode{7}}, std::optional{OperationMode{255}}}) {
        Drill d;
        d.record.mode = mode;
        d.record.level = 1;
        d.record.drillMinutes = 1;
        d.maker.MakeNext();
        EXPECT_TRUE(d.log.empty()) << (mode ? int{drill::StoredCode(*mode)} : -1);
        EXPECT_EQ(d.random.drawn, 0u);
    }
}

TEST(SeededRandom, DrawsStayInTheHalfOpenUnitRangeAndFollowTheSeed) {
    drill::SeededRandom a, b;
    a.Seed(3600.5);
    b.Seed(3600.5);
    double low = 1, high = 0;
    for (int i = 0; i < 100000; ++i) {
        const double r = a.Draw();
        ASSERT_EQ(r, b.Draw());
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
    b.Seed(3600.500001);
    a.Seed(3600.5);
    EXPECT_NE(a.Draw(), b.Draw()) << "a microsecond apart gives another sequence";
}

TEST(SecondsSinceMidnight, IsWithinOneDay) {
    const double s = drill::SecondsSinceMidnight();
    EXPECT_GE(s, 0.0);
    EXPECT_LT(s, 86401.0);
}

}  // namespace
