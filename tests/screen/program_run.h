#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <string_view>

#include "drill/messages.h"

// The real program on the X server in DISPLAY, started in an empty
// working folder of its own that goes away with this object, with any
// further environment variables given.
class ProgramRun {
public:
    explicit ProgramRun(const QString& program, const QMap<QString, QString>& environment = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Running() const { return process_.state() == QProcess::Running; }
    const QTemporaryDir& Folder() const { return folder_; }
    // Asks the program to end and waits for it; true if it ended in time.
    bool Stop();

private:
    QTemporaryDir folder_;
    QTemporaryDir runtime_;
    QProcess process_;
};

// A pattern for xdotool's window search that matches the whole of `name`;
// the program's names hold no characters a pattern treats apart.
inline QString WholeName(std::string_view name) {
    return QStringLiteral("^") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral("$");
}

// The welcome box and the window, as xdotool searches for them.
inline const QString WelcomeBoxName = WholeName(drill::messages::WelcomeTitle);
inline const QString WindowName = WholeName(drill::messages::StartCaption);
