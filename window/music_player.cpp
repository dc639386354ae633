#include "music_player.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <utility>

#include "module_loader.h"
#include "music_file.h"

namespace window {

namespace {

const QEvent::Type PlayWaiting = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

MusicPlayer::MusicPlayer(QObject* parent, QStringList moduleFolders)
    : QObject(parent), moduleFolders_(moduleFolders.isEmpty() ? ModuleFolders() : std::move(moduleFolders)) {}

MusicPlayer::~MusicPlayer() = default;

// The window repaints on an update request that Qt posts at low priority;
// the music's own low-priority event, posted after the drill has changed
// the window, comes behind it, so the first problem is on the screen before
// the module and the media player are made.
void MusicPlayer::SetUrl(const std::string& url) {
    const QString file = MusicFilePath(QString::fromStdString(url));
    if (!QFileInfo::exists(file)) return;  // nothing to play: nothing to load
    const bool posted = !waiting_.isEmpty();
    waiting_ = file;
    if (!posted) QCoreApplication::postEvent(this, new QEvent(PlayWaiting), Qt::LowEventPriority);
}

void MusicPlayer::customEvent(QEvent* event) {
    if (event->type() == PlayWaiting) PlayWaitingMusic();
}

void MusicPlayer::PlayWaitingMusic() {
    const QString file = std::exchange(waiting_, QString());
    if (file.isEmpty()) return;  // closed before it could start
    if (!sound_ && !moduleSought_) {
        moduleSought_ = true;
        if (plugins::SoundJournalModule* module = LoadSoundJournalModule(moduleFolders_)) {
            sound_ = module->MakeSound();
        }
    }
    if (sound_) sound_->Play(file, Volume);
}

void MusicPlayer::Close() {
    waiting_.clear();
    if (sound_) sound_->Close();
}

}  // namespace window
