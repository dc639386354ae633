#pragma once

#include <optional>
#include <vector>

#include "fluency/fluency_model.h"
#include "journal/journal_reading.h"

namespace progress {

// One of the journal's answers as the fluency model takes it, given on
// `day`; none for an answer of no operation the model knows.
std::optional<fluency::Answer> FluencyAnswer(const journal::AnswerRow& answer, std::int64_t day);

// The journal's answers as the fluency model takes them, in the order they
// were given: drill by drill by start, each drill's answers in their order,
// on the day the drill began in the pupil's time zone.
std::vector<fluency::Answer> FluencyAnswers(const std::vector<journal::DrillRow>& drills,
                                            const journal::AnswersRead& answers);

// The fluency model of a pupil's whole local journal; an empty model when
// there is no journal or it cannot be read.
fluency::FluencyModel LocalJournalFluency();

}  // namespace progress
