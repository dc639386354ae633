#pragma once

#include <functional>

#include "drill_record.h"
#include "elements.h"
#include "problems.h"
#include "random_source.h"
#include "results_log.h"

namespace drill {

// The window's event handlers, named after element and event. They work on
// the drill record and change the window only through the roster.
class DrillForm {
public:
    DrillForm(Roster roster, RandomSource& random, ResultsLog& results,
              std::function<double()> secondsSinceMidnight = SecondsSinceMidnight);

    void Form1Load();
    void Form1Unload();
    void Combo1Click();
    void Combo2Click();
    void Combo3Click();
    void Command1Click();
    void Text1KeyPress(int keyAscii);
    void Timer1Timer();

    const DrillRecord& Record() const { return record_; }

private:
    bool AllChosen() const;
    void BeginDrill();
    void RefuseStart();
    void CheckAnswer();
    void EndDrill();
    void SetUpNewDrill();
    void SetChoiceLocked(LabelElement& caption, ComboBoxElement& list, bool locked);
    void FailOnResults(const std::string& reason);
    int ShowPrompt(BoxStyle style, std::string_view title);

    Roster ui_;
    DrillRecord record_;
    ProblemMaker problems_;
    RandomSource& random_;
    ResultsLog& results_;
    std::function<double()> secondsSinceMidnight_;
};

}  // namespace drill
