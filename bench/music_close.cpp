#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window/music_player.h"

namespace {

enum class Music { Playing, Missing, Junk };

struct Case {
    const char* name;
    Music music;
};

void Wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// One drill's music: asked for, left to play (or to fail) for a while, then
// closed as the end of the drill closes it. The milliseconds Close took.
double TimeClose(const QString& music, Music kind) {
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QString file = folder.filePath(QStringLiteral("muz.mp3"));
    if (kind == Music::Playing) QFile::copy(music, file);
    if (kind == Music::Junk) {
        QFile junk(file);
        if (junk.open(QIODevice::WriteOnly)) junk.write("это не музыка");
    }
    window::MusicPlayer player(nullptr);
    player.SetUrl("muz.mp3");
    Wait(1500);
    QElapsedTimer timer;
    timer.start();
    player.Close();
    const double taken = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QDir::setCurrent(QDir::rootPath());
    return taken;
}

}  // namespace

// How long the music player takes to close at the end of a drill, for a
// tune that plays, a missing file and a file that is no music: the median
// and the longest of some runs each. Arguments: the music file, then the
// runs of each case (5 unless given). Sound goes wherever PULSE_SERVER says.
int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("usage: music_close MUSIC-FILE [RUNS]\n", stderr);
        return 2;
    }
    const QString music = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    for (const Case& row : {Case{"playing", Music::Playing}, Case{"missing", Music::Missing},
                            Case{"not music", Music::Junk}}) {
        std::vector<double> taken;
        for (int run = 0; run < runs; ++run) taken.push_back(TimeClose(music, row.music));
        std::sort(taken.begin(), taken.end());
        std::printf("%-10s median %7.1f ms   longest %7.1f ms\n", row.name, taken[taken.size() / 2], taken.back());
        std::fflush(stdout);
    }
    return 0;
}
