#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

#include "journal/journal_reading.h"
#include "period.h"

// The selected drills and their period in words, for the window and the
// report.
namespace progress {

// The summary of the selected drills in one sentence: «4 занятия, из них 1
// перенесено из старого файла результатов. 66 примеров, 54 верных ответа
// (82 %). В среднем 8,3 верного ответа в минуту.»
QString PeriodSummary(const std::vector<journal::DrillRow>& drills, const std::vector<std::uint32_t>& selected);

// The first and the last day of a period: from its start to `now`, or for
// all the time from the first selected drill, on the clock of `now`.
struct Days {
    QDate first;
    QDate last;
};
Days PeriodDays(const std::vector<journal::DrillRow>& drills, const std::vector<std::uint32_t>& selected,
                Period period, const QDateTime& now);

// «с 16 ноября по 13 декабря 2026 г.», «с 6 по 13 декабря 2026 г.», «13
// декабря 2026 г.».
QString DaysInWords(const Days& days);

// «16.11–13.12.2026», «30.12.2025–05.01.2026», «13.12.2026».
QString DaysInFigures(const Days& days);

// The report's file name: «Иванова Мария, 16.11–13.12.2026.pdf». Nothing
// in it can leave the folder or confuse a file manager: no '/', '\\',
// control characters or leading dot.
QString ReportFileName(const QString& pupil, const Days& days);

}  // namespace progress
