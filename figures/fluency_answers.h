#pragma once

#include <vector>

#include "fluency/fluency_model.h"
#include "journal/journal_reading.h"

namespace progress {

// The journal's answers as the fluency model takes them, in the order they
// were given: drill by drill by start, each drill's answers in their order,
// on the day the drill began in the pupil's time zone.
std::vector<fluency::Answer> FluencyAnswers(const std::vector<journal::DrillRow>& drills,
                                            const journal::AnswersRead& answers);

// The fluency model of a pupil's whole local journal; an empty model when
// there is no journal or it cannot be read.
fluency::FluencyModel LocalJournalFluency();

}  // namespace progress
