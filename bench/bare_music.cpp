#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QUrl>

// The floor's music: a media player at half volume playing the file once,
// made when the first drill asks for it. Built as a module of its own that
// bare_drill loads then, so that the floor maps no Qt Multimedia at
// start-up either.
extern "C" Q_DECL_EXPORT void BarePlayMusic(const char* file) {
    auto* output = new QAudioOutput(QCoreApplication::instance());
    auto* player = new QMediaPlayer(QCoreApplication::instance());
    output->setVolume(0.5f);
    player->setAudioOutput(output);
    player->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(file)));
    player->play();
}
