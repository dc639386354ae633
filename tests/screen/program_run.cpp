/*
 * Starts the program under test as a child process, with its own temporary working folder and
 * runtime folder, and stops it when the object goes away. The destructor first asks the program to
 * end through Stop, which sends SIGTERM. It kills the program only if it has not ended within five
 * seconds.
 */
#include "program_run.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QProcessEnvironment>

ProgramRun::ProgramRun(const QString& program, const QMap<QString, QString>& further) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Forces the X11 backend so the program draws on the X server that xdotool and import talk to.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // The given variables are inserted last, so they override the defaults above.
    for (auto variable = further.begin(); variable != further.end(); ++variable)
        environment.insert(variable.key(), variable.value());
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(folder_.path());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // The program must not outlive a test that dies.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(program, {});
    process_.waitForStarted();
}

ProgramRun::~ProgramRun() {
    if (!Stop()) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool ProgramRun::Stop() {
    // Returns true when nothing is running, so calling Stop twice is harmless and the destructor
    // does not kill.
    if (process_.state() == QProcess::NotRunning) return true;
    process_.terminate();
    return process_.waitForFinished(5000);
}
