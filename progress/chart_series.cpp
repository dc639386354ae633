#include "chart_series.h"

#include <algorithm>
#include <map>

#include "drill/operation_kinds.h"
#include "drill_figures.h"

namespace progress {

namespace {

QString OperationName(std::uint8_t kind, const QString& stored) {
    for (const auto& row : drill::OperationKinds) {
        if (row.code == kind) return QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
    }
    return stored;
}

}  // namespace

std::vector<ChartLine> ChartLines(const std::vector<DrillRow>& drills, const std::vector<std::uint32_t>& selected) {
    std::map<std::uint8_t, ChartLine> lines;
    for (const std::uint32_t index : selected) {
        const DrillRow& d = drills[index];
        ChartLine& line = lines[d.operationKind];
        if (line.name.isEmpty()) {
            line.operationKind = d.operationKind;
            line.name = OperationName(d.operationKind, d.operationName);
        }
        const auto x = static_cast<qreal>(d.startedUtcMs);
        if (const auto rate = RightPerMinute(d)) line.rightPerMinute.emplace_back(x, *rate);
        if (const auto percent = PercentRight(d)) line.percentRight.emplace_back(x, *percent);
    }
    std::vector<ChartLine> ordered;
    for (auto& [kind, line] : lines) ordered.push_back(std::move(line));
    return ordered;
}

}  // namespace progress
