#pragma once

#include <memory>

#include "plugin_interface/modules.h"

class QAudioOutput;
class QMediaPlayer;

namespace plugins {

// The music through Qt Multimedia: one media player, made for the first
// tune and kept for the next ones.
class MediaSound final : public Sound {
public:
    MediaSound();
    ~MediaSound() override;

    void Play(const QString& file, float volume) override;
    void Close() override;
    const QObject* Media() const override;

private:
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace plugins
