#pragma once

#include "drill/drill_form.h"
#include "drill/drill_journal.h"
#include "drill/random_source.h"
#include "drill/results_log.h"
#include "main_window.h"

namespace window {

// The program as it runs: the window, the handlers of its events and the
// binding between them, recording finished drills in `results` and, where
// one is given, every drill and answer in `journal`.
struct Program {
    Program(drill::ResultsLog& results, drill::RandomSource& random);
    Program(drill::ResultsLog& results, drill::RandomSource& random, drill::DrillJournal& journal);
    // The drill's boxes go through `boxes` instead of straight to the
    // window's own, so that a test can see them.
    Program(drill::ResultsLog& results, drill::RandomSource& random, drill::MessageBoxes& boxes);
    Program(drill::ResultsLog& results, drill::RandomSource& random, drill::MessageBoxes& boxes,
            drill::DrillJournal& journal);

    MainWindow window;
    drill::DrillForm form;
};

}  // namespace window
