#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "drill/drill_journal.h"

namespace window {

// The journal of every drill and answer, kept by the late module
// (late_module.h). Nothing is loaded until the first drill begins, and then
// only once the window has painted what the drill put on it, as with the
// music: what the drill tells the journal before that waits, in order, and
// is handed on when the module's journal is made. Without the module the
// drills go unrecorded in the journal, and say so once on the standard
// error; the results file is kept as ever.
class LateJournal final : public QObject, public drill::DrillJournal {
    Q_OBJECT
public:
    // The late module is looked for in `moduleFolders`.
    explicit LateJournal(QStringList moduleFolders = {});
    // Hands on whatever still waits, making the journal for it if need be.
    ~LateJournal() override;

    void DrillBegun(const drill::DrillStart& start) override;
    void AnswerJudged(const drill::JudgedAnswer& answer) override;
    void DrillEnded(drill::DrillEnding ending, std::uint32_t problems, std::uint32_t right) override;

    // The module's journal once made, else null.
    drill::DrillJournal* Made() const { return journal_.get(); }
    bool Waiting() const { return !waiting_.empty(); }

protected:
    void customEvent(QEvent* event) override;

private:
    using JournalCall = std::function<void(drill::DrillJournal&)>;
    void Tell(JournalCall call);
    void MakeAndHandOn();

    QStringList moduleFolders_;
    std::vector<JournalCall> waiting_;
    bool moduleLoadTried_ = false;  // whether the late module was looked for
    std::unique_ptr<drill::DrillJournal> journal_;
};

}  // namespace window
