#include "level_words.h"

#include "drill/level_ranges.h"
#include "drill/operation_kinds.h"

namespace progress {

namespace {

// "6 и 7" for two neighbours, "2–9" for more.
QString Span(drill::NumberRange range) {
    if (range.high == range.low + 1) return QStringLiteral("%1 и %2").arg(range.low).arg(range.high);
    return QStringLiteral("%1–%2").arg(range.low).arg(range.high);
}

QString UpTo(int level) { return QString::number(drill::AddendRange(level).high); }

}  // namespace

QString LevelMeaning(std::uint8_t operationKind, std::uint8_t level) {
    if (level < 1 || level > drill::LevelItems.size()) return {};
    const QString rows = Span(drill::TableRowRange(level));
    switch (static_cast<drill::OperationMode>(operationKind)) {
        case drill::OperationMode::Addition: return QStringLiteral("числа до %1").arg(UpTo(level));
        // The number taken away and the answer up to 10 x level: the first
        // number up to twice that.
        case drill::OperationMode::Subtraction:
            return QStringLiteral("из чисел до %1").arg(2 * drill::AddendRange(level).high);
        case drill::OperationMode::Multiplication: return QStringLiteral("строки ") + rows;
        case drill::OperationMode::Division: return QStringLiteral("деление на ") + rows;
        case drill::OperationMode::FourByQuarters:
        case drill::OperationMode::Random:
            return QStringLiteral("числа до %1, строки %2").arg(UpTo(level), rows);
    }
    return {};
}

QString LevelCell(std::uint8_t operationKind, std::uint8_t level) {
    const QString meaning = LevelMeaning(operationKind, level);
    return meaning.isEmpty() ? QString::number(level) : QStringLiteral("%1 — %2").arg(level).arg(meaning);
}

QString LevelText(std::uint8_t operationKind, std::uint8_t level) {
    return QStringLiteral("уровень ") + LevelCell(operationKind, level);
}

}  // namespace progress
