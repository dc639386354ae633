#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "fluency/fact.h"
#include "journal/journal_reading.h"
#include "period.h"

namespace progress {

// What a parent reads first about one pupil: for each operation practised
// in the period, how many of its basic facts the pupil knows and how that
// changed since the period before of the same length; then the facts most
// in need of practice.
struct FluencyVerdict {
    QStringList sentences;
    std::vector<fluency::Fact> toPractise;  // at most five, most in need first
};

// The verdict of the pupil the selection names, from every answer of theirs
// up to `now`; nothing for the whole class. `answers` are grouped by drill
// in the drills' order (journal::ReadAnswers).
FluencyVerdict FluencyVerdictOf(const std::vector<journal::DrillRow>& drills, const journal::AnswersRead& answers,
                                const Selection& selection, const QDateTime& now);

// The facts in words, as the view lists them: «7 × 8, 6 × 7, 8 × 6».
QString FactList(const std::vector<fluency::Fact>& facts);

}  // namespace progress
