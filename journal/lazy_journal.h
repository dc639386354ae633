#pragma once

#include <functional>
#include <optional>

#include "drill/drill_journal.h"
#include "fault_log.h"
#include "journal.h"

namespace journal {

// The journal as the window holds it: nothing at all until the first drill
// begins, so that start-up stays as quick as without it, then this pupil's
// journal. Its faults are kept for the progress view.
class LazyJournal : public drill::DrillJournal {
public:
    using SettingsSource = std::function<Journal::Settings(FaultLog&)>;

    explicit LazyJournal(SettingsSource settings = Journal::ForThisPupil,
                         FaultLog::Sink sink = FaultLog::ToStandardError);

    void DrillBegun(const drill::DrillStart& start) override;
    void AnswerJudged(const drill::JudgedAnswer& answer) override;
    void DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) override;

    // Opens the journal now, if it is not open yet: drills that earlier runs
    // left unsent go to the class server without waiting for a drill.
    void Open();

    const FaultLog& Faults() const { return faults_; }
    // The journal, once the first drill has begun.
    Journal* Opened() { return journal_ ? &*journal_ : nullptr; }

private:
    SettingsSource settings_;
    FaultLog faults_;
    std::optional<Journal> journal_;
};

}  // namespace journal
