#pragma once

#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace results {

// The numbers of a date or a time as one format wrote them; -1 for a field
// the format does not show.
struct FormatFields {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    bool afternoon = false;  // a 12-hour clock showed the afternoon marker
    QString zone;            // what stood in the time zone's place
    // The trip through the code page left two months, or the two halves of
    // the day, looking the same, so the text cannot be read for sure.
    bool unclear = false;
};

// A date or time format of QLocale turned the other way round: it reads the
// text that QLocale::toString gave with this format and locale after the
// trip through Windows-1251.
class WrittenFormat {
public:
    enum class Kind { Date, Time };
    WrittenFormat(Kind kind, const QString& format, const QLocale& locale);

    // Nothing when the text does not have this form.
    std::optional<FormatFields> Read(const QString& text) const;

    // Whether the format shows the hours on a 12-hour clock.
    bool TwelveHour() const { return twelveHour_; }

    // The order of day (d), month (M) and year (y) in the format, as three
    // letters, or less where the format lacks one.
    const QString& DateOrder() const { return dateOrder_; }

private:
    enum class Capture { Day, Month, MonthName, ShortYear, Year, Hour, Minute, Second, DayPeriod, Zone };

    void Add(Capture capture, const QString& pattern);
    void AddNames(Capture capture, const QStringList& names);
    QStringList monthNames_;  // the name of month n at n - 1, as written
    QStringList morning_;     // every form the morning marker can take
    QStringList afternoon_;
    std::vector<Capture> captures_;
    QRegularExpression pattern_;
    QString dateOrder_;
    bool twelveHour_ = false;
};

// The morning and afternoon markers of every locale that shows a 12-hour
// clock, as they read after the trip through the code page; markers that
// lost letters to "?" or mean the morning in one locale and the afternoon in
// another are left out.
struct DayPeriodMarkers {
    QStringList morning;
    QStringList afternoon;
};
const DayPeriodMarkers& AllDayPeriodMarkers();

// A text as it reads after the trip through Windows-1251.
QString ThroughCodePage(const QString& text);

}  // namespace results
