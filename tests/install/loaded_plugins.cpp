// Plays "muz.mp3" from the working folder through the program's music
// player (the sound-and-journal module beside this program) and prints every
// plug-in file, that module among them, that Qt and GStreamer have loaded
// by the time the tune is ready to play, one a line. Fails when the tune
// cannot be played or is not ready within ten seconds.
#include <QApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QTimer>
#include <cstdio>
#include <set>

#include "window/music_player.h"

namespace {

bool Ready(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::BufferedMedia;
}

// The plug-ins in this process's memory map: Qt's and GStreamer's.
std::set<QByteArray> LoadedPlugins() {
    std::set<QByteArray> plugins;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if (line.indexOf('/') >= 0 && (path.contains("/gstreamer-1.0/") || path.contains("/qt6/plugins/") ||
                                       path.endsWith("/libtsifrokrut-sound-journal.so")))
            plugins.insert(path);
    }
    return plugins;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    window::MusicPlayer player(nullptr);
    player.SetUrl("muz.mp3");
    QCoreApplication::processEvents();  // the music is made once the events before it have run
    if (player.Tune() == nullptr || player.Tune()->Media() == nullptr) {
        std::fputs("the sound-and-journal module did not load\n", stderr);
        return 1;
    }
    const auto& media = *qobject_cast<const QMediaPlayer*>(player.Tune()->Media());

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        std::fputs("the tune was not ready within ten seconds\n", stderr);
        QCoreApplication::exit(1);
    });
    QObject::connect(&media, &QMediaPlayer::errorOccurred, [](QMediaPlayer::Error, const QString& reason) {
        std::fprintf(stderr, "the player failed: %s\n", qPrintable(reason));
        QCoreApplication::exit(1);
    });
    const auto finishWhenReady = [&media] {
        if (!Ready(media.mediaStatus())) return;
        for (const QByteArray& plugin : LoadedPlugins()) std::puts(plugin.constData());
        QCoreApplication::exit(0);
    };
    QObject::connect(&media, &QMediaPlayer::mediaStatusChanged, finishWhenReady);
    QTimer::singleShot(0, finishWhenReady);
    deadline.start(10000);
    const int status = QApplication::exec();
    player.Close();
    return status;
}
