#include <QApplication>

#include "drill/random_source.h"
#include "program.h"
#include "results/results_file.h"
#include "working_folder.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);

    results::ResultsFile results(window::EnterWorkingFolder(QApplication::arguments()) /
                                 results::ResultsFileName);
    drill::SeededRandom random;
    window::Program program(results, random);

    if (!program.window.Open()) return *program.window.TerminationStatus();
    return QApplication::exec();
}
