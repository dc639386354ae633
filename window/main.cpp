#include <QApplication>

#include "drill/drill_form.h"
#include "drill/random_source.h"
#include "event_bindings.h"
#include "main_window.h"
#include "results/results_file.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);

    results::ResultsFile results;
    drill::SeededRandom random;
    window::MainWindow mainWindow;
    drill::DrillForm form(mainWindow.Roster(), random, results);
    window::BindEvents(mainWindow, form);

    if (!mainWindow.Open()) return *mainWindow.TerminationStatus();
    return QApplication::exec();
}
