#pragma once

#include <QObject>
#include <memory>

#include "drill/elements.h"

class QAudioOutput;
class QMediaPlayer;

namespace window {

// The background music. A bare file name is found in the current working
// directory, or else among the installed program's files (music_file.h),
// and played once at half volume. Nothing the player meets is
// ever reported: a missing or unplayable file leaves the drill silent.
// The multimedia stack is loaded only when the first drill starts.
class MusicPlayer final : public QObject, public drill::PlayerElement {
    Q_OBJECT
public:
    static constexpr float Volume = 0.5f;

    explicit MusicPlayer(QObject* parent);
    ~MusicPlayer() override;

    void SetUrl(const std::string& url) override;
    void Close() override;

    // The player once the first drill has made it, else null.
    const QMediaPlayer* Player() const { return player_.get(); }

private:
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace window
