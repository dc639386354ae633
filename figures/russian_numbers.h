#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

// Numbers as a Russian reader writes and says them: "12,5", "13.12.2026",
// and a count with its noun in the form the number asks for.
namespace progress {

inline QLocale Russian() { return QLocale(QLocale::Russian, QLocale::Russia); }

inline QString Decimal(double value, int decimals = 1) { return Russian().toString(value, 'f', decimals); }

// Which form of a noun follows a number.
enum class NounForm : std::uint8_t {
    One,       // 1, 21, 101: «1 верный ответ», «21 занятие»
    Few,       // 2-4, 22-24: «2 верных ответа», «3 занятия»
    Many,      // 0, 5-20, 25-30, 111: «5 верных ответов», «11 занятий»
    Fraction,  // any number with a decimal part: «15,5 верного ответа»
};

// A noun, with its adjective if any, in the four forms.
struct Noun {
    const char* one;
    const char* few;
    const char* many;
    const char* fraction;
};

// Nouns the progress view counts often.
namespace nouns {
inline constexpr Noun Drill{"занятие", "занятия", "занятий", "занятия"};
inline constexpr Noun Problem{"пример", "примера", "примеров", "примера"};
inline constexpr Noun Answer{"ответ", "ответа", "ответов", "ответа"};
inline constexpr Noun RightAnswer{"верный ответ", "верных ответа", "верных ответов", "верного ответа"};
inline constexpr Noun WrongAnswer{"неверный ответ", "неверных ответа", "неверных ответов", "неверного ответа"};
inline constexpr Noun Day{"день", "дня", "дней", "дня"};
inline constexpr Noun Minute{"минута", "минуты", "минут", "минуты"};
}  // namespace nouns

// The form of a noun after a whole number.
NounForm FormAfter(std::uint64_t count);

// The noun in the form `form`.
QString NounIn(NounForm form, const Noun& noun);

// "1 занятие", "5 занятий", "1 000 примеров".
QString Counted(std::uint64_t count, const Noun& noun);

// "15,5 верного ответа", with `decimals` digits after the comma; with none,
// as a whole number: "16 верных ответов".
QString Counted(double value, int decimals, const Noun& noun);

}  // namespace progress
