#include "date_time_text.h"

#include <QDateTime>
#include <QLocale>

#include "windows1251.h"

namespace results {

namespace {

constexpr QChar Quote = QLatin1Char('\'');

// Where the quoted text of a format that starts at `at` ends, just past its
// closing quote ("''" inside is a quote of its own).
qsizetype QuotedEnd(const QString& format, qsizetype at) {
    for (qsizetype i = at + 1; i < format.size(); ++i) {
        if (format[i] != Quote) continue;
        if (i + 1 < format.size() && format[i + 1] == Quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return format.size();
}

// How many times the letter at `at` comes in a row from there.
qsizetype RunLength(const QString& format, qsizetype at) {
    qsizetype end = at;
    while (end < format.size() && format[end] == format[at]) ++end;
    return end - at;
}

// A long time format without its time zone field ("t", in some locales in
// brackets), and without the blanks that set it apart.
QString WithoutZone(const QString& format) {
    QString kept;
    for (qsizetype at = 0; at < format.size();) {
        if (format[at] == Quote) {
            const qsizetype end = QuotedEnd(format, at);
            kept += format.mid(at, end - at);
            at = end;
            continue;
        }
        if (format[at] != QLatin1Char('t')) {
            kept += format[at++];
            continue;
        }
        qsizetype end = at + RunLength(format, at);
        if (kept.endsWith(QLatin1Char('(')) && end < format.size() && format[end] == QLatin1Char(')')) {
            kept.chop(1);
            ++end;
        }
        if (!kept.isEmpty() && kept.back().isSpace()) {
            while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
        } else {
            while (end < format.size() && format[end].isSpace()) ++end;
        }
        at = end;
    }
    return kept.trimmed();
}

bool FitsTheResultsFile(const QString& text) {
    return ToWindows1251(text.toStdString()).find('?') == std::string::npos;
}

// Digits of every script as 0-9, without the invisible marks that steer
// the direction of right-to-left text.
QString InLatinDigits(const QString& text) {
    QString latin;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Format) continue;
        latin += c.isDigit() ? QChar(u'0' + c.digitValue()) : c;
    }
    return latin;
}

}  // namespace

DateTimeText LocaleDateTimeText(const QDateTime& moment, const QLocale& locale) {
    // A time format holds no words but those for morning and afternoon;
    // where the file cannot hold the locale's, the C locale's stand in.
    const bool ownDayPeriods = FitsTheResultsFile(locale.amText()) && FitsTheResultsFile(locale.pmText());
    const QLocale timeLocale = ownDayPeriods ? locale : QLocale::c();
    const QString timeFormat = WithoutZone(locale.timeFormat(QLocale::LongFormat));
    return {InLatinDigits(locale.toString(moment.date(), QLocale::ShortFormat)).toStdString(),
            InLatinDigits(timeLocale.toString(moment.time(), timeFormat)).toStdString()};
}

DateTimeText SystemDateTimeText() { return LocaleDateTimeText(QDateTime::currentDateTime(), QLocale::system()); }

}  // namespace results
