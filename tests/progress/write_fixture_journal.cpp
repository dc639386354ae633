// Writes the fixture journal, its dates around the present moment, to the
// file named on the command line; for the tests that run the real program.
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

#include "fixture_journal.h"

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fixture_journal FILE\n");
        return 2;
    }
    const auto error =
        fixture::WriteJournal(QString::fromLocal8Bit(argv[1]), fixture::FixtureDrills(QDateTime::currentDateTimeUtc()));
    if (error) std::fprintf(stderr, "%s\n", qPrintable(*error));
    return error ? 1 : 0;
}
