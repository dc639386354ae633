#include "chart_series.h"

#include <algorithm>
#include <map>
#include <utility>

#include "drill/operation_kinds.h"
#include "drill_figures.h"
#include "fluency/fluency_model.h"

namespace progress {

namespace {

// Right answers, minutes and problems of drills taken together.
struct Pool {
    double right = 0;
    double minutes = 0;
    double rightOfAnswered = 0;
    double problems = 0;

    void Add(const journal::DrillRow& d) {
        if (d.lengthMs > 0) {
            right += d.right;
            minutes += LengthMinutes(d);
        }
        if (d.problems > 0) {
            rightOfAnswered += d.right;
            problems += d.problems;
        }
    }
    std::optional<double> RightPerMinute() const {
        if (minutes <= 0) return std::nullopt;
        return right / minutes;
    }
    std::optional<double> PercentRight() const {
        if (problems <= 0) return std::nullopt;
        return 100.0 * rightOfAnswered / problems;
    }
};

// A practice asks the facts not yet known on purpose: its rates would pull
// an operation's figures down for the wrong reason.
bool Charted(const journal::DrillRow& d) { return !d.practice; }

}  // namespace

QString OperationName(std::uint8_t kind, const QString& stored) {
    // A stored code is the mode's list position plus 1.
    const auto row = drill::OperationKindAt(kind - 1);
    if (!row) return stored;
    return QString::fromUtf8(row->name.data(), static_cast<qsizetype>(row->name.size()));
}

std::vector<ChartLine> ChartLines(const std::vector<journal::DrillRow>& drills,
                                  const std::vector<std::uint32_t>& selected, const DateAxis& axis) {
    const std::int64_t length = axis.step == TimeStep::Day ? 1 : 7;
    struct Gathered {
        QString storedName;
        std::map<std::int64_t, Pool> byStretch;  // by the first day of the day or week
    };
    std::map<std::pair<std::uint8_t, std::uint8_t>, Gathered> lines;
    for (const std::uint32_t index : selected) {
        const journal::DrillRow& d = drills[index];
        if (!Charted(d)) continue;
        const std::int64_t day = fluency::DayOf(d.startedUtcMs, d.offsetSeconds);
        Gathered& line = lines[{d.operationKind, d.level}];
        if (line.storedName.isEmpty()) line.storedName = d.operationName;
        line.byStretch[length == 1 ? day : WeekStart(day)].Add(d);
    }
    std::vector<ChartLine> ordered;
    for (const auto& [key, gathered] : lines) {
        ChartLine line;
        line.operationKind = key.first;
        line.level = key.second;
        line.name = QStringLiteral("%1, уровень %2").arg(OperationName(key.first, gathered.storedName)).arg(key.second);
        line.style = LevelStyle(key.first, key.second);
        for (const auto& [from, pool] : gathered.byStretch) {
            // The middle of the part of the day or week the axis shows.
            const auto shownFrom = static_cast<double>(std::clamp(from, axis.From(), axis.To()));
            const auto shownTo = static_cast<double>(std::clamp(from + length, axis.From(), axis.To()));
            const double x = (shownFrom + shownTo) / 2;
            if (const auto rate = pool.RightPerMinute()) line.rightPerMinute.emplace_back(x, *rate);
            if (const auto percent = pool.PercentRight()) line.percentRight.emplace_back(x, *percent);
        }
        if (!line.rightPerMinute.empty() || !line.percentRight.empty()) ordered.push_back(std::move(line));
    }
    return ordered;
}

ClassFigures ClassFiguresOf(const std::vector<journal::DrillRow>& drills,
                            const std::vector<std::uint32_t>& selected) {
    std::map<QString, std::size_t> pupilIndex;
    for (const std::uint32_t index : selected) {
        if (Charted(drills[index])) pupilIndex.emplace(drills[index].pupil, 0);
    }
    ClassFigures figures;
    for (auto& [pupil, i] : pupilIndex) {
        i = static_cast<std::size_t>(figures.pupils.size());
        figures.pupils << pupil;
    }
    std::map<std::uint8_t, std::pair<QString, std::vector<Pool>>> byOperation;
    for (const std::uint32_t index : selected) {
        const journal::DrillRow& d = drills[index];
        if (!Charted(d)) continue;
        auto& [name, pools] = byOperation[d.operationKind];
        if (name.isEmpty()) name = OperationName(d.operationKind, d.operationName);
        pools.resize(pupilIndex.size());
        pools[pupilIndex[d.pupil]].Add(d);
    }
    for (const auto& [kind, named] : byOperation) {
        ClassOperation operation{kind, named.first, OperationColour(kind), {}, {}};
        for (const Pool& pool : named.second) {
            operation.rightPerMinute.push_back(pool.RightPerMinute());
            operation.percentRight.push_back(pool.PercentRight());
        }
        figures.operations.push_back(std::move(operation));
    }
    return figures;
}

ChartFigures ChartFiguresOf(const std::vector<journal::DrillRow>& drills, const std::vector<std::uint32_t>& selected,
                            const Selection& selection, const QDateTime& now) {
    ChartFigures figures;
    if (!selection.pupil) {
        figures.byPupil = ClassFiguresOf(drills, selected);
        return figures;
    }
    std::optional<std::int64_t> firstDay;
    for (const std::uint32_t index : selected) {
        const std::int64_t day = fluency::DayOf(drills[index].startedUtcMs, drills[index].offsetSeconds);
        firstDay = std::min(firstDay.value_or(day), day);
    }
    figures.axis = DateAxisOf(selection.period, now, firstDay);
    figures.lines = ChartLines(drills, selected, figures.axis);
    return figures;
}

}  // namespace progress
