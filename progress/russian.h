#pragma once

#include <QLocale>
#include <QString>

namespace progress {

// Numbers, dates and times as a Russian reader writes them: "12,5", "13.12.2026".
inline QLocale Russian() { return QLocale(QLocale::Russian, QLocale::Russia); }

inline QString Decimal(double value, int decimals = 1) { return Russian().toString(value, 'f', decimals); }

}  // namespace progress
