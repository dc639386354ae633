#pragma once

#include <string_view>

// Every text the drill logic shows, letter for letter. In box texts a
// carriage return starts a new line.
namespace drill::messages {

inline constexpr std::string_view StartCaption = "Цифрокрут!";

inline constexpr std::string_view WelcomeTitle = "Программа \"Цифрокрут\"";
inline constexpr std::string_view WelcomeText =
    "Программа \"Цифрокрут\" помогает учащимся младших классов осваивать арифметические действия."
    "\r"
    "Результаты ответов записываются в файл \"Результаты\"."
    "\r\r"
    "Авторы: команда программы \"Цифрокрут\""
    "\r"
    "Россия, 2026 год";

inline constexpr std::string_view ChooseOperationCaption = "Выберите действие";
inline constexpr std::string_view OperationCaption = "Действие";

// The missing-choice message is put together from these pieces.
inline constexpr std::string_view MissingTitle = "Внимание!";
inline constexpr std::string_view MissingLead = "Введите";
inline constexpr std::string_view MissingOperation = " действие";
inline constexpr std::string_view MissingLevel = " уровень";
inline constexpr std::string_view MissingMinutes = " время";

inline constexpr std::string_view MusicFile = "muz.mp3";

// Both end-of-drill titles begin with a blank.
inline constexpr std::string_view TimeUpTitle = " Внимание!";
inline constexpr std::string_view TimeUpText = "Время закончилось!";
inline constexpr std::string_view SummaryTitle = " Ваши успехи";
inline constexpr std::string_view SummarySolved = "Решено примеров: ";
inline constexpr std::string_view SummaryCorrect = "Решено правильно: ";
inline constexpr std::string_view SummaryQuestion = "Закрыть программу?";

// Shown when a result cannot be recorded; the program then ends.
inline constexpr std::string_view ResultsFaultTitle = "Ошибка";
inline constexpr std::string_view ResultsFaultClosing = "Программа будет закрыта.";

}  // namespace drill::messages
