#include <QApplication>

#include "drill/random_source.h"
#include "progress/progress_main.h"
#include "program.h"
#include "results/results_file.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (const auto status = progress::RunProgressViewIfAsked(QApplication::arguments())) return *status;

    results::ResultsFile results;
    drill::SeededRandom random;
    window::Program program(results, random);

    if (!program.window.Open()) return *program.window.TerminationStatus();
    return QApplication::exec();
}
