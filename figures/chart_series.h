#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>
#include <vector>

#include "journal/journal_reading.h"

namespace progress {

// The points of one operation mode over time: x is the start in
// milliseconds since the epoch, y right answers per minute or percent right.
struct ChartLine {
    std::uint8_t operationKind = 0;
    QString name;
    std::vector<QPointF> rightPerMinute;
    std::vector<QPointF> percentRight;
};

// More drills than this on one line are shown as one point a day, the mean
// of the day's drills.
inline constexpr std::size_t MostPointsPerLine = 400;

// One line per operation mode among the selected drills, in the operation
// list's order.
std::vector<ChartLine> ChartLines(const std::vector<journal::DrillRow>& drills,
                                  const std::vector<std::uint32_t>& selected);

}  // namespace progress
