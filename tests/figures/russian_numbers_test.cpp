// Numbers with their nouns as a Russian reader expects them.
#include <gtest/gtest.h>

#include "figures/russian_numbers.h"

namespace progress {
namespace {

TEST(RussianNumbers, NounsAgreeWithTheirNumbers) {
    struct Case {
        double value;
        int decimals;
        const char* rightAnswers;
        const char* drills;
    };
    const Case cases[] = {
        {1, 0, "1 верный ответ", "1 занятие"},
        {2, 0, "2 верных ответа", "2 занятия"},
        {5, 0, "5 верных ответов", "5 занятий"},
        {11, 0, "11 верных ответов", "11 занятий"},
        {12, 0, "12 верных ответов", "12 занятий"},
        {14, 0, "14 верных ответов", "14 занятий"},
        {21, 0, "21 верный ответ", "21 занятие"},
        {22, 0, "22 верных ответа", "22 занятия"},
        {25, 0, "25 верных ответов", "25 занятий"},
        {111, 0, "111 верных ответов", "111 занятий"},
        {0, 0, "0 верных ответов", "0 занятий"},
        // A number with a decimal part takes the genitive singular.
        {1.5, 1, "1,5 верного ответа", "1,5 занятия"},
        {15.5, 1, "15,5 верного ответа", "15,5 занятия"},
        {2, 1, "2,0 верного ответа", "2,0 занятия"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Counted(c.value, c.decimals, nouns::RightAnswer), QString::fromUtf8(c.rightAnswers)) << c.value;
        EXPECT_EQ(Counted(c.value, c.decimals, nouns::Drill), QString::fromUtf8(c.drills)) << c.value;
        if (c.decimals == 0) {
            EXPECT_EQ(Counted(static_cast<std::uint64_t>(c.value), nouns::Drill), QString::fromUtf8(c.drills))
                << c.value;
        }
    }
}

TEST(RussianNumbers, FormsOfLargerNumbers) {
    struct Case {
        std::uint64_t count;
        NounForm form;
    };
    const Case cases[] = {{101, NounForm::One},  {102, NounForm::Few},   {105, NounForm::Many},
                          {112, NounForm::Many}, {1001, NounForm::One},  {1011, NounForm::Many},
                          {1024, NounForm::Few}, {10'000, NounForm::Many}};
    for (const Case& c : cases) EXPECT_EQ(FormAfter(c.count), c.form) << c.count;
    // Thousands are grouped as a Russian reader groups them.
    EXPECT_EQ(Counted(std::uint64_t{10'000}, nouns::Problem), QStringLiteral("10\u00A0000 примеров"));
}

}  // namespace
}  // namespace progress
