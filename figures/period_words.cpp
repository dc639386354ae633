#include "period_words.h"

#include <QTimeZone>
#include <array>

#include "drill_figures.h"
#include "russian_numbers.h"

namespace progress {

namespace {

// The months in the genitive, as a date is said: «13 декабря».
constexpr std::array<const char*, 12> MonthsOf{"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                               "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

QString DayAndMonth(const QDate& day) {
    return QStringLiteral("%1 %2").arg(day.day()).arg(QString::fromUtf8(MonthsOf[static_cast<std::size_t>(day.month() - 1)]));
}

QString Year(const QDate& day) { return QStringLiteral("%1 г.").arg(day.year()); }

}  // namespace

QString PeriodSummary(const std::vector<journal::DrillRow>& drills, const std::vector<std::uint32_t>& selected) {
    if (selected.empty()) return QStringLiteral("За этот период занятий нет.");
    std::uint64_t problems = 0;
    std::uint64_t right = 0;
    std::int64_t lengthMs = 0;
    std::uint64_t imported = 0;
    for (const std::uint32_t i : selected) {
        problems += drills[i].problems;
        right += drills[i].right;
        lengthMs += drills[i].lengthMs;
        imported += drills[i].imported ? 1 : 0;
    }
    QString text = Counted(static_cast<std::uint64_t>(selected.size()), nouns::Drill);
    if (imported > 0) text += QStringLiteral(", из них %1 ").arg(Russian().toString(qulonglong{imported})) + ImportedWords();
    text += QStringLiteral(". ") + Counted(problems, nouns::Problem) + QStringLiteral(", ") +
            Counted(right, nouns::RightAnswer);
    if (problems > 0)
        text += QStringLiteral(" (%1 %)").arg(Decimal(100.0 * static_cast<double>(right) / static_cast<double>(problems), 0));
    if (lengthMs > 0)
        text += QStringLiteral(". В среднем ") +
                Counted(static_cast<double>(right) / (static_cast<double>(lengthMs) / 60'000.0), 1, nouns::RightAnswer) +
                QStringLiteral(" в минуту");
    return text + QLatin1Char('.');
}

Days PeriodDays(const std::vector<journal::DrillRow>& drills, const std::vector<std::uint32_t>& selected,
                Period period, const QDateTime& now) {
    Days days{now.date(), now.date()};
    if (const auto start = PeriodStartUtcMs(period, now)) {
        days.first = QDateTime::fromMSecsSinceEpoch(*start, now.timeZone()).date();
    } else if (!selected.empty()) {
        days.first = std::min(days.last, LocalStart(drills[selected.front()]).date());
    }
    return days;
}

QString DaysInWords(const Days& days) {
    const QDate& a = days.first;
    const QDate& b = days.last;
    if (a == b) return DayAndMonth(b) + QLatin1Char(' ') + Year(b);
    if (a.year() != b.year())
        return QStringLiteral("с %1 %2 по %3 %4").arg(DayAndMonth(a), Year(a), DayAndMonth(b), Year(b));
    if (a.month() != b.month()) return QStringLiteral("с %1 по %2 %3").arg(DayAndMonth(a), DayAndMonth(b), Year(b));
    return QStringLiteral("с %1 по %2 %3").arg(a.day()).arg(DayAndMonth(b), Year(b));
}

QString DaysInFigures(const Days& days) {
    const QDate& a = days.first;
    const QDate& b = days.last;
    const QString full = QStringLiteral("dd.MM.yyyy");
    if (a == b) return b.toString(full);
    const QString first = a.toString(a.year() == b.year() ? QStringLiteral("dd.MM") : full);
    return first + QChar(0x2013) + b.toString(full);
}

QString ReportFileName(const QString& pupil, const Days& days) {
    QString name;
    for (const QChar c : pupil) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            name += u' ';
        else
            name += c;
    }
    // Well within the 255 bytes a file name may have, in UTF-8.
    name = name.simplified().left(80);
    while (name.startsWith(u'.') || name.startsWith(u' ')) name.remove(0, 1);
    if (name.isEmpty()) name = QStringLiteral("Успехи");
    return name + QStringLiteral(", ") + DaysInFigures(days) + QStringLiteral(".pdf");
}

}  // namespace progress
