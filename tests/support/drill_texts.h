#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "drill/messages.h"

// The texts of the drill's boxes and captions as the tests expect them, put
// together from the drill's own constants (drill/messages.h), so that each
// text is spelled in one place: tests/drill/messages_test.cpp holds the
// constants to the literal texts, letter for letter. Line breaks are the
// drill's carriage returns; OnScreen gives the text as a box shows it.
namespace drill_texts {

using namespace drill::messages;

inline std::string Text(std::string_view text) { return std::string(text); }

// The summary at the end of a drill.
inline std::string Summary(std::uint32_t solved, std::uint32_t correct) {
    return Text(SummarySolved) + std::to_string(solved) + "\r" + Text(SummaryCorrect) + std::to_string(correct) +
           "\r\r" + Text(SummaryQuestion);
}

// The box of a result that cannot be recorded: why, then that the program
// ends.
inline std::string ResultsFault(std::string_view reason) {
    return Text(reason) + "\r\r" + Text(ResultsFaultClosing);
}

// The message of Start pressed with choices missing, for each of the seven
// ways to miss some.
struct MissingChoice {
    bool operation, level, minutes;
    std::string_view text;
};

inline constexpr std::array<MissingChoice, 7> MissingChoices{{
    {true, true, true, "Введите действие, уровень, время."},
    {true, true, false, "Введите действие, уровень."},
    {true, false, true, "Введите действие, время."},
    {false, true, true, "Введите уровень, время."},
    {true, false, false, "Введите действие."},
    {false, true, false, "Введите уровень."},
    {false, false, true, "Введите время."},
}};

inline std::string Missing(bool operation, bool level, bool minutes) {
    for (const MissingChoice& m : MissingChoices)
        if (m.operation == operation && m.level == level && m.minutes == minutes) return Text(m.text);
    return {};
}

// A text as a box shows it, a line break for each carriage return.
inline std::string OnScreen(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

}  // namespace drill_texts
