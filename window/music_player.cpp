#include "music_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include "music_file.h"

namespace window {

MusicPlayer::MusicPlayer(QObject* parent) : QObject(parent) {}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::SetUrl(const std::string& url) {
    if (!player_) {
        output_ = std::make_unique<QAudioOutput>();
        output_->setVolume(Volume);
        player_ = std::make_unique<QMediaPlayer>();
        player_->setAudioOutput(output_.get());
    }
    player_->setSource(QUrl::fromLocalFile(MusicFilePath(QString::fromStdString(url))));
    player_->play();
}

void MusicPlayer::Close() {
    if (!player_) return;
    player_->stop();
    player_->setSource(QUrl());
}

}  // namespace window
