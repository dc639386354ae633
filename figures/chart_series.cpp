#include "chart_series.h"

#include <algorithm>
#include <map>

#include "drill/operation_kinds.h"
#include "drill_figures.h"

namespace progress {

namespace {

QString OperationName(std::uint8_t kind, const QString& stored) {
    for (const auto& row : drill::OperationKinds) {
        if (drill::StoredCode(row.mode) == kind) return QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
    }
    return stored;
}

constexpr std::int64_t DayMs = 24 * 3600 * 1000;

// A point and the day it belongs to on the clock of the drill's machine.
struct DayPoint {
    std::int64_t day;
    QPointF point;
};

// One point per drill, or per day when the drills are too many to tell
// apart: then each day's point is the mean of its drills.
std::vector<QPointF> Points(const std::vector<DayPoint>& drills) {
    std::vector<QPointF> points;
    if (drills.size() <= MostPointsPerLine) {
        for (const DayPoint& d : drills) points.push_back(d.point);
        return points;
    }
    std::size_t first = 0;
    while (first < drills.size()) {
        std::size_t end = first;
        QPointF sum;
        while (end < drills.size() && drills[end].day == drills[first].day) sum += drills[end++].point;
        points.push_back(sum / static_cast<qreal>(end - first));
        first = end;
    }
    return points;
}

}  // namespace

std::vector<ChartLine> ChartLines(const std::vector<journal::DrillRow>& drills,
                                  const std::vector<std::uint32_t>& selected) {
    struct Gathered {
        std::uint8_t kind = 0;
        QString name;
        std::vector<DayPoint> rate;
        std::vector<DayPoint> percent;
    };
    std::map<std::uint8_t, Gathered> lines;
    for (const std::uint32_t index : selected) {
        const journal::DrillRow& d = drills[index];
        // A practice asks the facts not yet known on purpose: its rates
        // would pull an operation's line down for the wrong reason.
        if (d.practice) continue;
        Gathered& line = lines[d.operationKind];
        if (line.name.isEmpty()) {
            line.kind = d.operationKind;
            line.name = OperationName(d.operationKind, d.operationName);
        }
        const auto x = static_cast<qreal>(d.startedUtcMs);
        const std::int64_t day = (d.startedUtcMs + std::int64_t{d.offsetSeconds} * 1000) / DayMs;
        if (const auto rate = RightPerMinute(d)) line.rate.push_back({day, {x, *rate}});
        if (const auto percent = PercentRight(d)) line.percent.push_back({day, {x, *percent}});
    }
    std::vector<ChartLine> ordered;
    for (auto& [kind, line] : lines)
        ordered.push_back({line.kind, line.name, Points(line.rate), Points(line.percent)});
    return ordered;
}

}  // namespace progress
