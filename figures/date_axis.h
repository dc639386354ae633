#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "period.h"

// The charts' time axis. Its unit is the calendar day: day 0 is 1 January
// 1970 on the clock of the machine in question, so that a drill's day is
// the one the pupil saw, whatever the time zone of the one who looks
// (fluency::DayOf gives a moment's day).
namespace progress {

// The Monday that begins the week of `day`.
std::int64_t WeekStart(std::int64_t day);

// The length of the stretches between the axis's ticks.
enum class TimeStep : std::uint8_t { Day, Week, Month, Quarter, Year };

// The days [from, to) between two neighbouring ticks, and its label,
// written under the middle of the stretch.
struct DateSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;
    QString label;
    bool operator==(const DateSpan&) const = default;
};

// Ticks on whole days, weeks (Mondays), months, quarters or years, never
// skipping one, from the period's first day to the last one's end.
struct DateAxis {
    TimeStep step = TimeStep::Day;
    std::vector<DateSpan> spans;  // back to back

    std::int64_t From() const { return spans.empty() ? 0 : spans.front().from; }
    std::int64_t To() const { return spans.empty() ? 0 : spans.back().to; }
};

// The axis of the days from `firstDay` to `lastDay`, both included, ticked
// by days up to two weeks, by weeks up to ten, then by months, quarters or
// years.
DateAxis DateAxisOver(std::int64_t firstDay, std::int64_t lastDay);

// The axis of a period that ends at `now`: its days on now's clock; for all
// the time, from the day of the first drill shown (today without one).
DateAxis DateAxisOf(Period period, const QDateTime& now, std::optional<std::int64_t> firstDrillDay);

}  // namespace progress
