#include "russian_numbers.h"

#include <algorithm>
#include <cmath>

namespace progress {

NounForm FormAfter(std::uint64_t count) {
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return NounForm::Many;
    if (last == 1) return NounForm::One;
    if (last >= 2 && last <= 4) return NounForm::Few;
    return NounForm::Many;
}

QString NounIn(NounForm form, const Noun& noun) {
    switch (form) {
        case NounForm::One: return QString::fromUtf8(noun.one);
        case NounForm::Few: return QString::fromUtf8(noun.few);
        case NounForm::Many: return QString::fromUtf8(noun.many);
        case NounForm::Fraction: return QString::fromUtf8(noun.fraction);
    }
    return {};
}

QString Counted(std::uint64_t count, const Noun& noun) {
    return Russian().toString(static_cast<qulonglong>(count)) + QLatin1Char(' ') + NounIn(FormAfter(count), noun);
}

QString Counted(double value, int decimals, const Noun& noun) {
    if (decimals <= 0) return Counted(static_cast<std::uint64_t>(std::llround(std::max(0.0, value))), noun);
    // Written with a comma, a number reads as a fraction, "15 целых 5
    // десятых", and the noun takes the genitive singular, even "2,0".
    return Decimal(value, decimals) + QLatin1Char(' ') + NounIn(NounForm::Fraction, noun);
}

}  // namespace progress
