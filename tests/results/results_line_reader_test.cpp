#include "results/results_line_reader.h"

#include <gtest/gtest.h>

#include <optional>

#include "drill/results_log.h"
#include "results/results_line.h"

namespace {

using results::WrittenLine;

struct GoodLine {
    const char* line;
    WrittenLine expected;
};

const GoodLine GoodLines[] = {
    {"05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.",
     {"05.03.2024", "09:07:05", 1, 2, 3, 25, 23}},
    {"12/3/26, 2:05:09 PM UTC. Случайные действия-5, 5 мин., примеров: 300000, решено правильно: 60000.",
     {"12/3/26", "2:05:09 PM UTC", 6, 5, 5, 300000, 60000}},
    {"3 Dec 2026, 14:05:09 UTC. 4 действия-1, 1 мин., примеров: 0, решено правильно: 0.",
     {"3 Dec 2026", "14:05:09 UTC", 5, 1, 1, 0, 0}},
    {"26. 12. 3., ?? 2? 5? 9? UTC. Деление-4, 2 мин., примеров: 4294967295, решено правильно: 7.",
     {"26. 12. 3.", "?? 2? 5? 9? UTC", 4, 4, 2, 4294967295u, 7}},
    {"2026-12-03, 14:05:09, MSK. Умножение-3, 4 мин., примеров: 9, решено правильно: 9.",
     {"2026-12-03", "14:05:09, MSK", 3, 3, 4, 9, 9}},
    {"03.12.2026, 14:05:09. Вычитание-1, 1 мин., примеров: 1, решено правильно: 0.",
     {"03.12.2026", "14:05:09", 2, 1, 1, 1, 0}},
};

void ExpectSame(const std::optional<WrittenLine>& read, const WrittenLine& expected, const char* line) {
    ASSERT_TRUE(read) << line;
    EXPECT_EQ(read->date, expected.date) << line;
    EXPECT_EQ(read->time, expected.time) << line;
    EXPECT_EQ(read->operationKind, expected.operationKind) << line;
    EXPECT_EQ(read->level, expected.level) << line;
    EXPECT_EQ(read->minutes, expected.minutes) << line;
    EXPECT_EQ(read->solved, expected.solved) << line;
    EXPECT_EQ(read->correct, expected.correct) << line;
}

TEST(ResultsLineReader, ReadsEveryPieceOfALine) {
    for (const auto& c : GoodLines) ExpectSame(results::ReadResultsLine(c.line), c.expected, c.line);
}

// What the writer makes, the reader takes apart again, for every mode.
TEST(ResultsLineReader, ReadsWhatTheWriterWrites) {
    const char* names[] = {"Сложение", "Вычитание", "Умножение", "Деление", "4 действия", "Случайные действия"};
    for (std::uint8_t kind = 1; kind <= 6; ++kind) {
        const drill::DrillOutcome outcome{names[kind - 1], kind > 5 ? std::uint8_t{5} : kind, 2, 40, 31};
        std::string line = results::ResultsLine("13.12.2026", "4:56:04 MSK", outcome);
        line.resize(line.size() - 2);  // the line end
        ExpectSame(results::ReadResultsLine(line),
                   {"13.12.2026", "4:56:04 MSK", kind, outcome.level, 2, 40, 31}, line.c_str());
    }
}

const char* const BrokenLines[] = {
    "",
    "старая строка",
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23",
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.\r",
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 2",
    "05.03.2024, 09:07:05. Сложение-0, 3 мин., примеров: 25, решено правильно: 23.",
    "05.03.2024, 09:07:05. Сложение-2, 6 мин., примеров: 25, решено правильно: 23.",
    "05.03.2024, 09:07:05. Сложение-12, 3 мин., примеров: 25, решено правильно: 23.",
    "05.03.2024, 09:07:05. Извлечение корня-2, 3 мин., примеров: 25, решено правильно: 23.",
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 26.",
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 4294967296, решено правильно: 1.",
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: -1, решено правильно: 0.",
    "05.03.2024 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.",
    ", 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.",
    "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.05.03.2024, 09:07:05. "
    "Сложение-2, 3 мин., примеров: 25, решено правильно: 23.",
    "05.03.2024, 09:07:05. Сл?жение-2, 3 мин., примеров: 25, решено правильно: 23.",
};

TEST(ResultsLineReader, RefusesLinesTheProgramNeverWrites) {
    for (const char* line : BrokenLines) EXPECT_FALSE(results::ReadResultsLine(line)) << line;
}

}  // namespace
