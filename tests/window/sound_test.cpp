#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "sound_server.h"
#include "window/music_player.h"

// The server the whole run plays to; main starts it before any test.
SoundServer* server = nullptr;

namespace {

// The drill's music through a real sound server: it is heard (a stream plays
// and the music moves on) until the drill closes it.
TEST(Sound, TheMusicPlaysThroughTheSoundServerUntilClosed) {
    ASSERT_TRUE(qEnvironmentVariableIsSet("PULSE_SERVER"));
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TSIFROKRUT_MUSIC), folder.filePath(QStringLiteral("muz.mp3"))));

    window::MusicPlayer player(nullptr);
    player.SetUrl("muz.mp3");
    QTRY_VERIFY_WITH_TIMEOUT(player.Tune() != nullptr, 10000);
    const auto* media = qobject_cast<const QMediaPlayer*>(player.Tune()->Media());
    ASSERT_NE(media, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(server->PlayingStreams(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(media->position() > 300, 10000);
    EXPECT_EQ(media->error(), QMediaPlayer::NoError);

    player.Close();
    QTRY_COMPARE_WITH_TIMEOUT(server->PlayingStreams(), 0, 10000);
    EXPECT_EQ(media->playbackState(), QMediaPlayer::StoppedState);
    QDir::setCurrent(previous);
}

}  // namespace

// The multimedia stack reads PULSE_SERVER when the first player is made,
// which is inside the test, after the server is up.
int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    SoundServer sound;
    if (!sound.Running()) {
        std::fputs("The sound server did not start.\n", stderr);
        return 1;
    }
    server = &sound;
    qputenv("PULSE_SERVER", sound.Address().toUtf8());
    return RUN_ALL_TESTS();
}
