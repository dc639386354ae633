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

    MainWindow window;
    drill::DrillForm form;
};

}  // namespace window
