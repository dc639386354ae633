#include "media_sound.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace plugins {

MediaSound::MediaSound() = default;

MediaSound::~MediaSound() = default;

void MediaSound::Play(const QString& file, float volume) {
    if (!player_) {
        output_ = std::make_unique<QAudioOutput>();
        player_ = std::make_unique<QMediaPlayer>();
        player_->setAudioOutput(output_.get());
    }
    output_->setVolume(volume);
    player_->setSource(QUrl::fromLocalFile(file));
    player_->play();
}

// A player that has failed on its file holds a pipeline that never reached
// the state it was sent to, and stopping it waits a whole second for that.
// Such a player is let go instead, which is immediate; the next tune gets a
// new one.
void MediaSound::Close() {
    if (!player_) return;
    if (player_->error() != QMediaPlayer::NoError) {
        player_.reset();
        output_.reset();
        return;
    }
    player_->stop();
    player_->setSource(QUrl());
}

const QObject* MediaSound::Media() const { return player_.get(); }

}  // namespace plugins
