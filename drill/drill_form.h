#pragma once

#include <functional>

#include "drill_journal.h"
#include "drill_record.h"
#include "elements.h"
#include "problems.h"
#include "random_source.h"
#include "results_log.h"

namespace drill {

// The window's event handlers, named after what happened. They work on the
// drill record and change the window only through its elements.
//
// The form is neither copied nor moved: its problem maker writes into this
// form's own record.
class DrillForm {
public:
    DrillForm(WindowElements elements, RandomSource& random, ResultsLog& results,
              std::function<double()> secondsSinceMidnight = SecondsSinceMidnight);
    // The journal is told of each drill and each answer, timed by `clock`.
    DrillForm(WindowElements elements, RandomSource& random, ResultsLog& results, DrillJournal& journal,
              std::function<double()> secondsSinceMidnight = SecondsSinceMidnight,
              MonotonicClock clock = std::chrono::steady_clock::now);
    DrillForm(const DrillForm&) = delete;
    DrillForm& operator=(const DrillForm&) = delete;

    void OnLoad();
    void OnUnload();
    void OnOperationPicked();
    void OnLevelPicked();
    void OnMinutesPicked();
    void OnStart();
    void OnAnswerKey(int keyCode);
    void OnTick();

    const DrillRecord& Record() const { return record_; }

private:
    bool AllChosen() const;
    void BeginDrill();
    void RefuseStart();
    void CheckAnswer();
    void EndDrill();
    void SetUpNewDrill();
    void FailOnResults(const std::string& reason);

    WindowElements ui_;
    DrillRecord record_;
    ProblemMaker problems_;
    RandomSource& random_;
    ResultsLog& results_;
    NoJournal noJournal_;
    DrillJournal& journal_;
    std::function<double()> secondsSinceMidnight_;
    MonotonicClock clock_;
    std::chrono::steady_clock::time_point problemShownAt_;
    bool drillRunning_ = false;
};

}  // namespace drill
