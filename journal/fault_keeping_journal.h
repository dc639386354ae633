#pragma once

#include <functional>
#include <optional>

#include "drill/drill_journal.h"
#include "fault_log.h"
#include "journal.h"

namespace journal {

// This pupil's journal behind the drill's journal interface, made at once,
// with its faults kept for the progress view: a journal that cannot be made
// leaves the drill to go on without one. It does not wait for anything: the
// window's LateJournal makes it through the late module when the first drill
// has begun, or once the window is up when a class server is named.
class FaultKeepingJournal : public drill::DrillJournal {
public:
    using SettingsSource = std::function<Journal::Settings(FaultLog&)>;

    explicit FaultKeepingJournal(const SettingsSource& settings = Journal::ForThisPupil,
                                 FaultLog::Sink sink = FaultLog::ToStandardError);

    void DrillBegun(const drill::DrillStart& start) override;
    void AnswerJudged(const drill::JudgedAnswer& answer) override;
    void DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) override;

    const FaultLog& Faults() const { return faults_; }
    // The journal, unless it could not be made.
    Journal* Opened() { return journal_ ? &*journal_ : nullptr; }

private:
    FaultLog faults_;
    std::optional<Journal> journal_;
};

}  // namespace journal
