#include "date_axis.h"

#include <QDate>
#include <algorithm>

#include "fluency/fluency_model.h"

namespace progress {

namespace {

const QDate Epoch(1970, 1, 1);

QDate DateOf(std::int64_t day) { return Epoch.addDays(day); }
std::int64_t DayOf(const QDate& date) { return Epoch.daysTo(date); }

// How many months one span of a month-like step holds.
int Months(TimeStep step) {
    switch (step) {
        case TimeStep::Month:
            return 1;
        case TimeStep::Quarter:
            return 3;
        default:
            return 12;
    }
}

QString Label(TimeStep step, const QDate& first, const QDate& last) {
    switch (step) {
        case TimeStep::Day:
            return first.toString(QStringLiteral("dd.MM"));
        case TimeStep::Week:
            return first.toString(QStringLiteral("dd.MM")) + QChar(0x2013) + last.toString(QStringLiteral("dd.MM"));
        case TimeStep::Month:
            return first.toString(QStringLiteral("MM.yyyy"));
        case TimeStep::Quarter:
            return QStringLiteral("%1 кв. %2").arg((first.month() - 1) / 3 + 1).arg(first.year());
        case TimeStep::Year:
            break;
    }
    return QString::number(first.year());
}

}  // namespace

// 1 January 1970 was a Thursday, three days after a Monday.
std::int64_t WeekStart(std::int64_t day) { return day - (((day + 3) % 7) + 7) % 7; }

DateAxis DateAxisOver(std::int64_t firstDay, std::int64_t lastDay) {
    if (lastDay < firstDay) lastDay = firstDay;
    const std::int64_t days = lastDay - firstDay + 1;
    DateAxis axis;
    axis.step = days <= 14 ? TimeStep::Day
                : days <= 70 ? TimeStep::Week
                : days <= 15 * 31 ? TimeStep::Month
                : days <= 3 * 366 ? TimeStep::Quarter
                                  : TimeStep::Year;
    if (axis.step == TimeStep::Day || axis.step == TimeStep::Week) {
        const std::int64_t length = axis.step == TimeStep::Day ? 1 : 7;
        for (std::int64_t from = axis.step == TimeStep::Day ? firstDay : WeekStart(firstDay); from <= lastDay;
             from += length)
            axis.spans.push_back({from, from + length, Label(axis.step, DateOf(from), DateOf(from + length - 1))});
        return axis;
    }
    const int months = Months(axis.step);
    const QDate first = DateOf(firstDay);
    QDate start(first.year(), (first.month() - 1) / months * months + 1, 1);
    while (DayOf(start) <= lastDay) {
        const QDate next = start.addMonths(months);
        axis.spans.push_back({DayOf(start), DayOf(next), Label(axis.step, start, next.addDays(-1))});
        start = next;
    }
    return axis;
}

DateAxis DateAxisOf(Period period, const QDateTime& now, std::optional<std::int64_t> firstDrillDay) {
    const std::int32_t offset = now.offsetFromUtc();
    const std::int64_t today = fluency::DayOf(now.toMSecsSinceEpoch(), offset);
    const std::optional<std::int64_t> start = PeriodStartUtcMs(period, now);
    const std::int64_t first = start ? fluency::DayOf(*start, offset) : firstDrillDay.value_or(today);
    return DateAxisOver(std::min(first, today), today);
}

}  // namespace progress
