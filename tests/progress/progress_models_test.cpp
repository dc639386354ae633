// The progress view's models over the small fixture journal: which drills a
// pupil and a period pick, the table's figures, and the weak facts.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <numeric>
#include <span>
#include <tuple>

#include "figures/chart_series.h"
#include "figures/period.h"
#include "figures/weak_facts.h"
#include "fixture_journal.h"
#include "journal/journal_location.h"
#include "journal/local_schema.h"
#include "progress/drill_table_model.h"
#include "progress/heat_map_model.h"
#include "progress/weak_facts_page.h"

namespace progress {
namespace {

const QString Masha = QStringLiteral("Иванова Маша");
const QString Kolya = QStringLiteral("Петров Коля");

class FixtureJournal : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        const QString file = folder_->filePath(QStringLiteral("journal.sqlite"));
        ASSERT_FALSE(fixture::WriteJournal(file, fixture::FixtureDrills()));
        const journal::JournalConnection journal(file);
        ASSERT_TRUE(journal.IsOpen()) << journal.Failure().value_or(QString()).toStdString();
        drills_ = new journal::DrillsRead(journal::ReadDrills(journal.Database()));
        answers_ = new journal::AnswersRead(journal::ReadAnswers(journal.Database(), drills_->drills));
    }
    static void TearDownTestSuite() {
        delete answers_;
        delete drills_;
        delete folder_;
    }

    static std::vector<std::uint32_t> Select(std::optional<QString> pupil, Period period) {
        return SelectDrills(drills_->drills, {std::move(pupil), period}, fixture::FixtureNow());
    }
    static QStringList Ids(const std::vector<std::uint32_t>& selected) {
        QStringList ids;
        for (const std::uint32_t i : selected) ids << drills_->drills[i].id;
        return ids;
    }
    static WeakFacts Facts(std::optional<QString> pupil, Period period) {
        return FindWeakFacts(*answers_, Select(std::move(pupil), period));
    }

    static QTemporaryDir* folder_;
    static journal::DrillsRead* drills_;
    static journal::AnswersRead* answers_;
};

QTemporaryDir* FixtureJournal::folder_ = nullptr;
journal::DrillsRead* FixtureJournal::drills_ = nullptr;
journal::AnswersRead* FixtureJournal::answers_ = nullptr;

TEST(JournalReading, KnowsTheJournalsOwnSchema) {
    // A journal moved to a later schema needs the read layer looked over.
    EXPECT_EQ(journal::ReadSchemaVersion, journal::LocalSchemaSteps().back().version);
}

TEST_F(FixtureJournal, EveryDrillAndAnswerIsRead) {
    EXPECT_FALSE(drills_->failure);
    EXPECT_FALSE(answers_->failure);
    EXPECT_EQ(Ids({0, 1, 2, 3, 4, 5}), (QStringList{"e", "d", "c", "b", "f", "a"})) << "by start";
    EXPECT_EQ(answers_->answers.size(), 20u + 10u + 6u + 12u);
    EXPECT_EQ(journal::Pupils(drills_->drills), (std::vector<QString>{Masha, Kolya}));
}

// Streamed a few at a time, the answers are those read in bulk, each drill's
// in their order, and each batch is at most as large as asked.
TEST_F(FixtureJournal, AnswersStreamInBatchesAsTheyAreReadInBulk) {
    const QString file = folder_->filePath(QStringLiteral("journal.sqlite"));
    const journal::JournalConnection journal(file);
    ASSERT_TRUE(journal.IsOpen());
    for (const std::size_t batchSize : {std::size_t{1}, std::size_t{7}, std::size_t{48}, journal::AnswerBatchSize}) {
        journal::AnswersRead streamed;
        std::size_t largest = 0;
        const auto failure = journal::StreamAnswers(
            journal.Database(), drills_->drills,
            [&](std::span<const journal::AnswerRow> batch) {
                largest = std::max(largest, batch.size());
                streamed.answers.insert(streamed.answers.end(), batch.begin(), batch.end());
            },
            journal::Source::LocalJournal, batchSize);
        EXPECT_FALSE(failure) << batchSize;
        EXPECT_LE(largest, batchSize);
        journal::GroupByDrill(streamed, drills_->drills.size());
        ASSERT_EQ(streamed.answers.size(), answers_->answers.size()) << batchSize;
        EXPECT_EQ(streamed.firstOfDrill, answers_->firstOfDrill) << batchSize;
        for (std::size_t i = 0; i < streamed.answers.size(); ++i) {
            const journal::AnswerRow& got = streamed.answers[i];
            const journal::AnswerRow& want = answers_->answers[i];
            EXPECT_EQ(std::tie(got.drill, got.operation, got.right, got.firstNumber, got.secondNumber, got.milliseconds),
                      std::tie(want.drill, want.operation, want.right, want.firstNumber, want.secondNumber,
                               want.milliseconds))
                << "answer " << i << " in batches of " << batchSize;
        }
    }
}

TEST_F(FixtureJournal, PupilAndPeriodPickTheirDrills) {
    struct Case {
        std::optional<QString> pupil;
        Period period;
        QStringList ids;
    };
    const Case cases[] = {
        // The week begins exactly seven days back: "c" is in, "d" a millisecond older is out.
        {Masha, Period::Week, {"c", "b", "a"}},
        {Masha, Period::Month, {"d", "c", "b", "a"}},
        {Masha, Period::Everything, {"d", "c", "b", "a"}},
        {Kolya, Period::Week, {"f"}},
        {Kolya, Period::Month, {"f"}},
        {Kolya, Period::Everything, {"e", "f"}},
        {std::nullopt, Period::Week, {"c", "b", "f", "a"}},
        {std::nullopt, Period::Everything, {"e", "d", "c", "b", "f", "a"}},
        {QStringLiteral("Никто"), Period::Everything, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(Select(c.pupil, c.period)), c.ids)
            << c.pupil.value_or("всех").toStdString() << " period " << static_cast<int>(c.period);
    }
}

TEST_F(FixtureJournal, TableShowsCountsPercentRatesAndImports) {
    DrillTableModel model;
    model.Show(&drills_->drills, Select(std::nullopt, Period::Everything));
    ASSERT_EQ(model.rowCount(), 6);
    using C = DrillTableModel;
    struct Case {
        QString id;
        QStringList cells;  // date, time, operation, level, minutes, problems, right, %, per minute, detail
    };
    const Case cases[] = {
        {"a", {"12.12.2026", "15:00", "Умножение", "5", "2", "20", "15", "75", "7,5", "есть"}},
        {"b", {"10.12.2026", "15:00", "Сложение", "2", "1", "10", "8", "80", "8,0", "есть"}},
        {"c",
         {"06.12.2026", "15:00", "Вычитание", "1", "3", "30", "27", "90", "9,0",
          "нет: перенесено из «Результаты.txt»"}},
        // Closed after half a minute: its rate is per the half minute it ran.
        {"d", {"06.12.2026", "14:59", "Деление", "5", "0,5", "6", "4", "67", "8,0", "есть; занятие прервано"}},
        {"e", {"03.11.2026", "12:00", "Умножение", "5", "1", "12", "12", "100", "12,0", "есть"}},
        {"f", {"11.12.2026", "12:00", "Сложение", "1", "1", "0", "0", "—", "0,0", "есть"}},
    };
    for (const Case& c : cases) {
        int row = 0;
        while (row < model.rowCount() && model.Drill(row).id != c.id) ++row;
        ASSERT_LT(row, model.rowCount()) << c.id.toStdString();
        QStringList cells;
        for (int column = C::Date; column <= C::Detail; ++column) cells << model.Text(row, column);
        EXPECT_EQ(cells, c.cells) << c.id.toStdString();
        EXPECT_EQ(model.index(row, C::Pupil).data().toString(), model.Drill(row).pupil);
        EXPECT_EQ(model.index(row, C::Date).data(Qt::ToolTipRole).isValid(), c.id == "c") << "imports explained";
    }
}

TEST_F(FixtureJournal, TableSortsByNumberNotByText) {
    DrillTableModel model;
    model.Show(&drills_->drills, Select(std::nullopt, Period::Everything));
    // 12,0 per minute above 9,0 and 100 % above 90 %, which text order would
    // turn round; ties keep the table's order by start.
    struct Case {
        int column;
        QStringList ascending;
    };
    const Case cases[] = {
        {DrillTableModel::RightPerMinute, {"f", "a", "d", "b", "c", "e"}},
        {DrillTableModel::PercentRight, {"f", "d", "a", "b", "c", "e"}},
        {DrillTableModel::Minutes, {"d", "e", "b", "f", "a", "c"}},
    };
    for (const Case& c : cases) {
        std::vector<int> rows{0, 1, 2, 3, 4, 5};
        std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) {
            return model.index(x, c.column).data(DrillTableModel::SortRole).toDouble() <
                   model.index(y, c.column).data(DrillTableModel::SortRole).toDouble();
        });
        QStringList ids;
        for (const int row : rows) ids << model.Drill(row).id;
        EXPECT_EQ(ids, c.ascending) << "column " << c.column;
    }
}

TEST_F(FixtureJournal, HeatMapCellsCountShareAndMedianTime) {
    struct Case {
        std::optional<QString> pupil;
        Period period;
        bool division;
        int a, b;  // the cell's row and column numbers
        std::uint32_t answers, wrong, medianMs;
        QString text;
    };
    const Case cases[] = {
        // 7 x 8: six answers of 2 to 7 s, three wrong.
        {Masha, Period::Month, false, 7, 8, 6, 3, 4500, "50 %"},
        // Four answers are too few to judge, whatever went wrong.
        {Masha, Period::Month, false, 6, 7, 4, 0, 3500, "мало"},
        {Masha, Period::Month, false, 9, 9, 10, 2, 6500, "20 %"},
        // 56 : 7 sits in the divisor's row 7 and the quotient's column 8.
        {Masha, Period::Month, true, 7, 8, 5, 1, 4000, "20 %"},
        {Masha, Period::Month, true, 2, 9, 1, 1, 2000, "мало"},
        // The week leaves the division drill out; Коля's answers are his own.
        {Masha, Period::Week, true, 7, 8, 0, 0, 0, "мало"},
        {Masha, Period::Everything, false, 7, 8, 6, 3, 4500, "50 %"},
        {Kolya, Period::Everything, false, 7, 8, 12, 0, 7500, "0 %"},
        // The whole class: eighteen answers, three wrong.
        {std::nullopt, Period::Everything, false, 7, 8, 18, 3, 6000, "17 %"},
        {std::nullopt, Period::Everything, false, 8, 7, 0, 0, 0, "мало"},
    };
    for (const Case& c : cases) {
        const WeakFacts facts = Facts(c.pupil, c.period);
        const FactTable& table = c.division ? facts.division : facts.multiplication;
        const FactCell& cell = table[static_cast<std::size_t>(c.a - TableFirst)][static_cast<std::size_t>(c.b - TableFirst)];
        const std::string what = c.pupil.value_or("класс").toStdString() + (c.division ? " : " : " x ") +
                                 std::to_string(c.a) + "," + std::to_string(c.b);
        EXPECT_EQ(cell.answers, c.answers) << what;
        EXPECT_EQ(cell.wrong, c.wrong) << what;
        EXPECT_EQ(cell.medianMs, c.medianMs) << what;
        EXPECT_EQ(HeatMapModel::CellText(cell), c.text) << what;
        EXPECT_EQ(cell.WrongShare().has_value(), cell.answers >= FewestAnswersToJudge) << what;
    }
}

TEST_F(FixtureJournal, HeatMapModelColoursOnlyJudgedCells) {
    HeatMapModel model(journal::Multiplication);
    model.Show(Facts(Masha, Period::Month).multiplication);
    const QModelIndex judged = model.index(7 - TableFirst, 8 - TableFirst);
    const QModelIndex tooFew = model.index(6 - TableFirst, 7 - TableFirst);
    EXPECT_TRUE(model.data(judged, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.data(tooFew, Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.data(judged, Qt::ToolTipRole).toString(),
              "7 × 8: ответов 6, неверных 3 (50 %); обычное время ответа (медиана) 4,5 с.");
    EXPECT_EQ(model.data(tooFew, Qt::ToolTipRole).toString(),
              "6 × 7: всего 4 отв., слишком мало, чтобы судить; обычное время ответа (медиана) 3,5 с.");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "") << "2 x 2 never answered";
    EXPECT_NE(HeatMapModel::ShareColour(0.0), HeatMapModel::ShareColour(0.5));
    EXPECT_EQ(HeatMapModel::ShareColour(0.5), HeatMapModel::ShareColour(0.9)) << "half and more is all red";
}

TEST_F(FixtureJournal, AdditionAndSubtractionMostOftenWrongAndCrossingTen) {
    const WeakFacts masha = Facts(Masha, Period::Month);
    ASSERT_EQ(masha.mostOftenWrong.size(), 1u) << "12 + 3 never went wrong";
    EXPECT_EQ(ProblemText(masha.mostOftenWrong[0].operation, masha.mostOftenWrong[0].firstNumber,
                          masha.mostOftenWrong[0].secondNumber),
              "8 + 5");
    EXPECT_EQ(masha.mostOftenWrong[0].answers, 5u);
    EXPECT_EQ(masha.mostOftenWrong[0].wrong, 2u);
    EXPECT_EQ(TallyText(masha.crossingTen), "неверных 40 % из 5 ответов");
    EXPECT_EQ(TallyText(masha.notCrossingTen), "неверных 0 % из 5 ответов");
    const WeakFacts kolya = Facts(Kolya, Period::Everything);
    EXPECT_TRUE(kolya.mostOftenWrong.empty());
    EXPECT_EQ(TallyText(kolya.crossingTen), "ответов 0, слишком мало, чтобы судить");
}

TEST(CrossingTen, ByTheOnesOfBothNumbers) {
    struct Case {
        std::uint8_t operation;
        int first, second;
        bool crosses;
    };
    const Case cases[] = {
        {journal::Addition, 8, 5, true},       {journal::Addition, 12, 3, false},
        {journal::Addition, 5, 5, true},       {journal::Addition, 10, 10, false},
        {journal::Addition, 27, 46, true},     {journal::Subtraction, 13, 6, true},
        {journal::Subtraction, 15, 3, false},  {journal::Subtraction, 20, 1, true},
        {journal::Subtraction, 9, 9, false},   {journal::Multiplication, 8, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrossesTen(c.operation, c.first, c.second), c.crosses) << c.first << " " << c.second;
}

TEST(MostOftenWrong, MostWrongFirstThenLargerShareAndAtMostTheListLength) {
    std::vector<journal::AnswerRow> answers;
    const auto add = [&](std::uint8_t op, int a, int b, int count, int wrong) {
        for (int i = 0; i < count; ++i)
            answers.push_back({0, op, static_cast<std::uint8_t>(i >= wrong), static_cast<std::int16_t>(a),
                               static_cast<std::int16_t>(b), 1000});
    };
    add(journal::Addition, 9, 7, 10, 3);
    add(journal::Subtraction, 14, 8, 4, 3);  // as many wrong, a larger share
    add(journal::Addition, 6, 6, 5, 4);
    add(journal::Addition, 2, 2, 5, 1);
    journal::AnswersRead read{answers, {}, {}};
    journal::GroupByDrill(read, 1);
    const WeakFacts facts = FindWeakFacts(read, {0}, 3);
    QStringList order;
    for (const ProblemTally& p : facts.mostOftenWrong) order << ProblemText(p.operation, p.firstNumber, p.secondNumber);
    EXPECT_EQ(order, (QStringList{"6 + 6", "14 − 8", "9 + 7"}));
}

TEST(ChartLines, OnePointADrillUntilTooManyThenTheMeanOfEachDay) {
    // Two drills a day, 8 and 12 right in a minute, on as many days as it
    // takes to pass the limit; one more operation with a single drill.
    const std::size_t days = MostPointsPerLine / 2 + 1;
    std::vector<journal::DrillRow> drills;
    const std::int64_t start = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    for (std::size_t day = 0; day < days; ++day) {
        for (const std::uint32_t right : {8u, 12u}) {
            journal::DrillRow d;
            d.startedUtcMs = start + static_cast<std::int64_t>(day) * 24 * 3600 * 1000 + right * 60'000;
            d.operationKind = 3;
            d.minutes = 1;
            d.lengthMs = 60'000;
            d.problems = 16;
            d.right = right;
            drills.push_back(d);
        }
    }
    journal::DrillRow division = drills.back();
    division.operationKind = 4;
    drills.push_back(division);
    std::vector<std::uint32_t> all(drills.size());
    std::iota(all.begin(), all.end(), 0u);

    const std::vector<ChartLine> lines = ChartLines(drills, all);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "Умножение");
    EXPECT_EQ(lines[1].name, "Деление");
    ASSERT_EQ(lines[0].rightPerMinute.size(), days) << "one point a day";
    EXPECT_DOUBLE_EQ(lines[0].rightPerMinute[0].y(), 10.0);
    EXPECT_DOUBLE_EQ(lines[0].percentRight[0].y(), 62.5);
    EXPECT_DOUBLE_EQ(lines[0].rightPerMinute[0].x(), static_cast<double>(start + 10 * 60'000));
    ASSERT_EQ(lines[1].rightPerMinute.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[1].rightPerMinute[0].y(), 12.0);

    const std::vector<std::uint32_t> fewer(all.begin(), all.begin() + 10);
    EXPECT_EQ(ChartLines(drills, fewer)[0].rightPerMinute.size(), 10u) << "one point a drill";
}

}  // namespace
}  // namespace progress
