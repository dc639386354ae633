#include "program.h"

#include "event_bindings.h"

namespace window {

Program::Program(drill::ResultsLog& results, drill::RandomSource& random)
    : form(window.Roster(), random, results) {
    BindEvents(window, form);
}

Program::Program(drill::ResultsLog& results, drill::RandomSource& random, drill::DrillJournal& journal)
    : form(window.Roster(), random, results, journal) {
    BindEvents(window, form);
}

Program::Program(drill::ResultsLog& results, drill::RandomSource& random, drill::MessageBoxes& boxes)
    : form(window.Roster(boxes), random, results) {
    BindEvents(window, form);
}

Program::Program(drill::ResultsLog& results, drill::RandomSource& random, drill::MessageBoxes& boxes,
                 drill::DrillJournal& journal)
    : form(window.Roster(boxes), random, results, journal) {
    BindEvents(window, form);
}

}  // namespace window
