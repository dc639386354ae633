#pragma once

#include <QDateTime>
#include <optional>

#include "journal/journal_reading.h"

// The figures of one drill that the table, the charts and the report show.
namespace progress {

// The start on the clock of the machine that ran the drill.
QDateTime LocalStart(const journal::DrillRow& drill);

// Right answers as a share of the problems answered, 0 to 100; none for a
// drill without answers.
std::optional<double> PercentRight(const journal::DrillRow& drill);

// Right answers per minute of the drill's length; none for a drill of no
// length.
std::optional<double> RightPerMinute(const journal::DrillRow& drill);

// How the view says a drill was carried over from the old results file,
// which holds no answers: «перенесено из старого файла результатов».
QString ImportedWords();

// The drill's length in minutes.
double LengthMinutes(const journal::DrillRow& drill);

}  // namespace progress
