#pragma once

#include "drill/drill_form.h"
#include "drill/random_source.h"
#include "drill/results_log.h"
#include "main_window.h"

namespace window {

// The program as it runs: the window, the handlers of its events and the
// binding between them, recording finished drills in `results`.
struct Program {
    Program(drill::ResultsLog& results, drill::RandomSource& random);
    // The drill's boxes go through `boxes` instead of straight to the
    // window's own, so that a test can see them.
    Program(drill::ResultsLog& results, drill::RandomSource& random, drill::MessageBoxes& boxes);

    MainWindow window;
    drill::DrillForm form;
};

}  // namespace window
