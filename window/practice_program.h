#pragma once

#include <QTimer>
#include <functional>

#include "drill/drill_journal.h"
#include "main_window.h"
#include "practice/practice_form.h"

namespace window {

// Holds a missed problem's right answer on the screen for about a second.
class TimedAnswerPause final : public practice::AnswerPause {
public:
    static constexpr int ShownMilliseconds = 1000;
    TimedAnswerPause();
    void Start(std::function<void()> done) override;
    void Stop() override;

private:
    QTimer timer_;
    std::function<void()> done_;
};

// The practice drill as it runs: the drill's own window without its level
// list and with the four single operations, the practice's handlers, and
// the binding between them. It writes no results line.
struct PracticeProgram {
    PracticeProgram(drill::DrillJournal& journal, practice::PracticeSources sources);
    PracticeProgram(drill::DrillJournal& journal, practice::PracticeSources sources, drill::MessageBoxes& boxes);

    MainWindow window;
    TimedAnswerPause pause;
    practice::PracticeForm form;

private:
    void Prepare();
};

}  // namespace window
