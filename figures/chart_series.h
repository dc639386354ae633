#pragma once

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart_colours.h"
#include "date_axis.h"
#include "journal/journal_reading.h"
#include "period.h"

namespace progress {

// One operation at one level over time, so that a change of level shows as
// a line of its own and never as a drop. Each point pools the drills of a
// day or a week (as the axis is ticked by days or longer): right answers
// per minute of all of them together, and percent right of all their
// problems. x is the middle of the day or week, in days (date_axis.h).
struct ChartLine {
    std::uint8_t operationKind = 0;
    std::uint8_t level = 0;
    QString name;  // «Умножение, уровень 5»
    LineStyle style;
    std::vector<QPointF> rightPerMinute;
    std::vector<QPointF> percentRight;
};

// One line per operation and level among the selected drills, in the
// operation list's order and then by level.
std::vector<ChartLine> ChartLines(const std::vector<journal::DrillRow>& drills,
                                  const std::vector<std::uint32_t>& selected, const DateAxis& axis);

// The whole class in a period: for each operation, one figure per pupil,
// all its drills of the period together.
struct ClassOperation {
    std::uint8_t operationKind = 0;
    QString name;
    std::uint32_t rgb = 0;
    std::vector<std::optional<double>> rightPerMinute;  // by pupil, in `pupils`' order
    std::vector<std::optional<double>> percentRight;
};
struct ClassFigures {
    QStringList pupils;  // sorted
    std::vector<ClassOperation> operations;
};
ClassFigures ClassFiguresOf(const std::vector<journal::DrillRow>& drills, const std::vector<std::uint32_t>& selected);

// What the charts show for a selection: one pupil's lines over the
// period's axis, or the whole class's figures by pupil; nothing at all for
// a period without a drill to chart.
struct ChartFigures {
    DateAxis axis;
    std::vector<ChartLine> lines;
    std::optional<ClassFigures> byPupil;

    bool Empty() const { return lines.empty() && (!byPupil || byPupil->operations.empty()); }
};
ChartFigures ChartFiguresOf(const std::vector<journal::DrillRow>& drills, const std::vector<std::uint32_t>& selected,
                            const Selection& selection, const QDateTime& now);

// The operation's name in the operation list, or as stored when the code
// is not on it.
QString OperationName(std::uint8_t kind, const QString& stored);

}  // namespace progress
