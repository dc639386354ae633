#include "program.h"

#include "event_bindings.h"

namespace window {

Program::Program(drill::ResultsLog& results, drill::RandomSource& random)
    : form(window.Elements(), random, results) {
    BindEvents(window, form);
}

Program::Program(drill::ResultsLog& results, drill::RandomSource& random, drill::DrillJournal& journal)
    : form(window.Elements(), random, results, journal) {
    BindEvents(window, form);
}

Program::Program(drill::ResultsLog& results, drill::RandomSource& random, drill::MessageBoxes& boxes)
    : form(window.Elements(boxes), random, results) {
    BindEvents(window, form);
}

Program::Program(drill::ResultsLog& results, drill::RandomSource& random, drill::MessageBoxes& boxes,
                 drill::DrillJournal& journal)
    : form(window.Elements(boxes), random, results, journal) {
    BindEvents(window, form);
}

}  // namespace window
