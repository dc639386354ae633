#include "results/results_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct LineCase {
    const char* what;
    const char* date;
    const char* time;
    drill::DrillOutcome outcome;
    const char* expected;
};

const LineCase LineCases[] = {
    {"level-2 addition of 3 minutes", "05.03.2024", "09:07:05",
     {"Сложение", 2, 3, 25, 23},
     "05.03.2024, 09:07:05. Сложение-2, 3 мин., примеров: 25, решено правильно: 23.\r\n"},
    {"nothing answered", "31.12.2025", "23:59:59 MSK",
     {"Деление", 1, 1, 0, 0},
     "31.12.2025, 23:59:59 MSK. Деление-1, 1 мин., примеров: 0, решено правильно: 0.\r\n"},
    {"counts past 255 keep their true value", "1/2/26", "8:00:00 AM",
     {"Случайные действия", 5, 5, 1000, 999},
     "1/2/26, 8:00:00 AM. Случайные действия-5, 5 мин., примеров: 1000, "
     "решено правильно: 999.\r\n"},
    {"the largest counts", "05.03.2024", "09:07:05",
     {"4 действия", 3, 4, std::numeric_limits<std::uint32_t>::max(), 4294967294u},
     "05.03.2024, 09:07:05. 4 действия-3, 4 мин., примеров: 4294967295, "
     "решено правильно: 4294967294.\r\n"},
};

TEST(ResultsLine, LaysOutEveryPieceInOrder) {
    for (const auto& c : LineCases) {
        EXPECT_EQ(results::ResultsLine(c.date, c.time, c.outcome), c.expected) << c.what;
    }
}

}  // namespace
