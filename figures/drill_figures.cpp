#include "drill_figures.h"

#include <QTimeZone>

namespace progress {

QDateTime LocalStart(const journal::DrillRow& drill) {
    return QDateTime::fromMSecsSinceEpoch(drill.startedUtcMs, QTimeZone(drill.offsetSeconds));
}

std::optional<double> PercentRight(const journal::DrillRow& drill) {
    if (drill.problems == 0) return std::nullopt;
    return 100.0 * drill.right / drill.problems;
}

QString ImportedWords() { return QStringLiteral("перенесено из старого файла результатов"); }

double LengthMinutes(const journal::DrillRow& drill) { return static_cast<double>(drill.lengthMs) / 60'000.0; }

std::optional<double> RightPerMinute(const journal::DrillRow& drill) {
    if (drill.lengthMs <= 0) return std::nullopt;
    return drill.right / LengthMinutes(drill);
}

}  // namespace progress
