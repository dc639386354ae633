// Each level of each operation mode said in the numbers it drills.
#include <gtest/gtest.h>

#include "figures/level_words.h"

namespace progress {
namespace {

TEST(LevelWords, EachLevelSaysWhatItDrills) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t level;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "уровень 1 — числа до 10"},
        {1, 5, "уровень 5 — числа до 50"},
        {2, 2, "уровень 2 — из чисел до 40"},
        {3, 1, "уровень 1 — строки 2 и 3"},
        {3, 3, "уровень 3 — строки 6 и 7"},
        {3, 4, "уровень 4 — строки 8 и 9"},
        {3, 5, "уровень 5 — строки 2–9"},
        {4, 3, "уровень 3 — деление на 6 и 7"},
        {4, 5, "уровень 5 — деление на 2–9"},
        {5, 3, "уровень 3 — числа до 30, строки 6 и 7"},
        {6, 5, "уровень 5 — числа до 50, строки 2–9"},
        // A level or a mode the drill does not have: the number alone.
        {3, 0, "уровень 0"},
        {3, 6, "уровень 6"},
        {9, 2, "уровень 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelText(c.kind, c.level), QString::fromUtf8(c.text));
    EXPECT_EQ(LevelCell(3, 3), QStringLiteral("3 — строки 6 и 7"));
    EXPECT_EQ(LevelMeaning(1, 2), QStringLiteral("числа до 20"));
}

}  // namespace
}  // namespace progress
