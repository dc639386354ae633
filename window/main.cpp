#include <QApplication>

#include "drill/random_source.h"
#include "program.h"
#include "results/results_file.h"
#include "utf8_character_set.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    window::UseUtf8CharacterSet();

    results::ResultsFile results;
    drill::SeededRandom random;
    window::Program program(results, random);

    if (!program.window.Open()) return *program.window.TerminationStatus();
    return QApplication::exec();
}
