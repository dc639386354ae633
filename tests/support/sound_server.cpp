#include "sound_server.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {

QString Socket(const QTemporaryDir& home) { return home.filePath(QStringLiteral("native")); }

}  // namespace

SoundServer::SoundServer() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
                   QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                   QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=") + Socket(home_)});
    if (!server_.waitForStarted()) return;
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(Socket(home_)) && !deadline.hasExpired() && server_.state() == QProcess::Running)
        QThread::msleep(20);
}

SoundServer::~SoundServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished();
}

bool SoundServer::Running() const {
    return server_.state() == QProcess::Running && QFileInfo::exists(Socket(home_));
}

QString SoundServer::Address() const { return QStringLiteral("unix:") + Socket(home_); }

int SoundServer::PlayingStreams() const {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("-s"), Address(), QStringLiteral("list"),
                                          QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0) return -1;
    const QString listed = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    return listed.isEmpty() ? 0 : static_cast<int>(listed.split(QLatin1Char('\n')).size());
}
