#include "results_line_reader.h"

#include <QRegularExpression>
#include <QString>
#include <limits>

#include "drill/operation_kinds.h"

namespace results {

namespace {

// The line of results_line.cpp read backwards. The date runs to the first
// ", " (no date format has one) and the time to the ". " before the operation; both may hold almost
// anything their locale writes, but not the counts of another line run on
// into this one.
const QRegularExpression& LinePattern() {
    static const QRegularExpression pattern = [] {
        QStringList names;
        for (const auto& row : drill::OperationKinds) {
            names += QRegularExpression::escape(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
        }
        return QRegularExpression(
            QStringLiteral("^((?:(?!, ).)+), ((?:(?! мин\\., примеров: ).)+)\\. (%1)-([1-5]), ([1-5]) мин\\., примеров: ([0-9]{1,10}), "
                           "решено правильно: ([0-9]{1,10})\\.$")
                .arg(names.join(u'|')));
    }();
    return pattern;
}

std::optional<std::uint32_t> Count(const QString& digits) {
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    if (!ok || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::uint8_t OperationKind(const QString& name) {
    for (const auto& row : drill::OperationKinds) {
        if (name == QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()))) return drill::StoredCode(row.mode);
    }
    return 0;
}

}  // namespace

std::optional<WrittenLine> ReadResultsLine(std::string_view line) {
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    const QRegularExpressionMatch match = LinePattern().match(text);
    if (!match.hasMatch()) return std::nullopt;
    const auto solved = Count(match.captured(6));
    const auto correct = Count(match.captured(7));
    if (!solved || !correct || *correct > *solved) return std::nullopt;
    return WrittenLine{match.captured(1).toStdString(),
                       match.captured(2).toStdString(),
                       OperationKind(match.captured(3)),
                       static_cast<std::uint8_t>(match.captured(4).toUInt()),
                       static_cast<std::uint8_t>(match.captured(5).toUInt()),
                       *solved,
                       *correct};
}

}  // namespace results
