#include "late_journal.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <utility>

#include "late_module_loader.h"

namespace window {

namespace {

const QEvent::Type MakeJournalEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

LateJournal::LateJournal(QStringList moduleFolders)
    : moduleFolders_(moduleFolders.isEmpty() ? LateModuleFolders() : std::move(moduleFolders)) {}

LateJournal::~LateJournal() {
    if (!waiting_.empty()) MakeAndHandOn();
}

void LateJournal::DrillBegun(const drill::DrillStart& start) {
    Tell([start](drill::DrillJournal& journal) { journal.DrillBegun(start); });
}

void LateJournal::AnswerJudged(const drill::JudgedAnswer& answer) {
    Tell([answer](drill::DrillJournal& journal) { journal.AnswerJudged(answer); });
}

void LateJournal::DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) {
    Tell([=](drill::DrillJournal& journal) { journal.DrillEnded(ending, problems, right); });
}

// The first thing told posts the making of the journal at low priority,
// behind the window's repaint (see MusicPlayer::SetUrl).
void LateJournal::Tell(JournalCall call) {
    if (journal_) {
        call(*journal_);
        return;
    }
    if (moduleLoadTried_) return;  // no module: no journal
    if (waiting_.empty())
        QCoreApplication::postEvent(this, new QEvent(MakeJournalEvent), Qt::LowEventPriority);
    waiting_.push_back(std::move(call));
}

void LateJournal::customEvent(QEvent* event) {
    if (event->type() == MakeJournalEvent) MakeAndHandOn();
}

void LateJournal::MakeAndHandOn() {
    if (!moduleLoadTried_) {
        moduleLoadTried_ = true;
        if (LateModule* module = LoadLateModule(moduleFolders_)) journal_ = module->MakeJournal();
        if (!journal_) std::fputs("Журнал занятий не ведётся: модуль программы не найден.\n", stderr);
    }
    std::vector<JournalCall> waiting = std::exchange(waiting_, {});
    if (journal_)
        for (JournalCall& call : waiting) call(*journal_);
}

}  // namespace window
