#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "drill/elements.h"
#include "plugin_interface/modules.h"

namespace window {

// The background music. A bare file name is found in the current working
// directory, or else among the installed program's files (music_file.h),
// and played once at half volume. Nothing the player meets is ever
// reported: a missing or unplayable file, or a missing plug-in, leaves the
// drill silent.
//
// The sound lives in the sound-and-journal plug-in (plugins/), which is
// loaded when the first drill starts, and only after the window has painted
// what the drill put on it: setting the URL asks for the music and returns
// at once.
class MusicPlayer final : public QObject, public drill::PlayerElement {
    Q_OBJECT
public:
    static constexpr float Volume = 0.5f;

    // The plug-in is looked for in `moduleFolders`.
    explicit MusicPlayer(QObject* parent, QStringList moduleFolders = {});
    ~MusicPlayer() override;

    void SetUrl(const std::string& url) override;
    void Close() override;

    // The sound once a drill has made it, else null (and always null without
    // the plug-in).
    const plugins::Sound* Tune() const { return sound_.get(); }
    // Whether music asked for is still waiting for the window to be painted.
    bool Waiting() const { return !waiting_.isEmpty(); }

protected:
    void customEvent(QEvent* event) override;

private:
    void PlayWaitingMusic();

    QStringList moduleFolders_;
    QString waiting_;  // the file to play once the window is painted
    bool moduleSought_ = false;
    std::unique_ptr<plugins::Sound> sound_;
};

}  // namespace window
