#include "lazy_journal.h"

#include <exception>
#include <utility>

namespace journal {

LazyJournal::LazyJournal(SettingsSource settings, FaultLog::Sink sink)
    : settings_(std::move(settings)), faults_(std::move(sink)) {}

void LazyJournal::Open() {
    if (journal_) return;
    try {
        journal_.emplace(settings_(faults_), faults_);
    } catch (const std::exception& error) {
        // No thread could be had, say: the drill goes on without a journal.
        faults_.Report(std::string("Журнал занятий не начат: ") + error.what() + ".");
    }
}

void LazyJournal::DrillBegun(const drill::DrillStart& start) {
    Open();
    if (journal_) journal_->Writer().DrillBegun(start);
}

void LazyJournal::AnswerJudged(const drill::JudgedAnswer& answer) {
    if (journal_) journal_->Writer().AnswerJudged(answer);
}

void LazyJournal::DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) {
    if (journal_) journal_->Writer().DrillEnded(ending, problems, right);
}

}  // namespace journal
