#include <gtest/gtest.h>

#include <string_view>

#include "drill/messages.h"
#include "drill_texts.h"

// The one place where the tests spell the drill's texts out: every other test
// refers to them by name (drill/messages.h, tests/support/drill_texts.h).
namespace {

namespace messages = drill::messages;

struct Spelling {
    const char* name;
    std::string_view constant;
    std::string_view literal;
};

const Spelling Spellings[] = {
    {"StartCaption", messages::StartCaption, "Цифрокрут!"},
    {"WelcomeTitle", messages::WelcomeTitle, "Программа \"Цифрокрут\""},
    {"WelcomeText", messages::WelcomeText,
     "Программа \"Цифрокрут\" помогает учащимся младших классов осваивать арифметические действия.\r"
     "Результаты ответов записываются в файл \"Результаты\".\r\r"
     "Авторы: команда программы \"Цифрокрут\"\r"
     "Россия, 2026 год"},
    {"ChooseOperationCaption", messages::ChooseOperationCaption, "Выберите действие"},
    {"OperationCaption", messages::OperationCaption, "Действие"},
    {"MissingTitle", messages::MissingTitle, "Внимание!"},
    {"MissingLead", messages::MissingLead, "Введите"},
    {"MissingOperation", messages::MissingOperation, " действие"},
    {"MissingLevel", messages::MissingLevel, " уровень"},
    {"MissingMinutes", messages::MissingMinutes, " время"},
    {"MusicFile", messages::MusicFile, "muz.mp3"},
    {"TimeUpTitle", messages::TimeUpTitle, " Внимание!"},
    {"TimeUpText", messages::TimeUpText, "Время закончилось!"},
    {"SummaryTitle", messages::SummaryTitle, " Ваши успехи"},
    {"SummarySolved", messages::SummarySolved, "Решено примеров: "},
    {"SummaryCorrect", messages::SummaryCorrect, "Решено правильно: "},
    {"SummaryQuestion", messages::SummaryQuestion, "Закрыть программу?"},
    {"ResultsFaultTitle", messages::ResultsFaultTitle, "Ошибка"},
    {"ResultsFaultClosing", messages::ResultsFaultClosing, "Программа будет закрыта."},
};

TEST(Messages, EveryTextIsSpelledLetterForLetter) {
    for (const Spelling& s : Spellings) EXPECT_EQ(s.constant, s.literal) << s.name;
}

// The texts the tests put together from the constants.
TEST(Messages, TheComposedTextsAreSpelledLetterForLetter) {
    EXPECT_EQ(drill_texts::Summary(1000, 250), "Решено примеров: 1000\rРешено правильно: 250\r\rЗакрыть программу?");
    EXPECT_EQ(drill_texts::ResultsFault("Нет места."), "Нет места.\r\rПрограмма будет закрыта.");
    EXPECT_EQ(drill_texts::OnScreen(drill_texts::Summary(0, 0)),
              "Решено примеров: 0\nРешено правильно: 0\n\nЗакрыть программу?");
    EXPECT_EQ(drill_texts::Missing(true, false, true), "Введите действие, время.");
    EXPECT_EQ(drill_texts::Missing(false, false, false), "");
}

}  // namespace
