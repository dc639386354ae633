#include <gtest/gtest.h>

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "window/music_player.h"

namespace {

// A player in a working folder of its own.
class MusicPlayer : public testing::Test {
protected:
    MusicPlayer() { QDir::setCurrent(folder.path()); }
    ~MusicPlayer() override { QDir::setCurrent(previous); }

    QString previous = QDir::currentPath();
    QTemporaryDir folder;
    window::MusicPlayer player{nullptr};
};

TEST_F(MusicPlayer, MakesNoMediaPlayerBeforeTheFirstDrill) {
    EXPECT_EQ(player.Player(), nullptr);
    player.Close();
    EXPECT_EQ(player.Player(), nullptr);
}

TEST_F(MusicPlayer, FindsABareNameInTheWorkingFolderAndPlaysItOnceAtHalfVolume) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(TSIFROKRUT_MUSIC), folder.filePath(QStringLiteral("muz.mp3"))));
    player.SetUrl("muz.mp3");
    const QMediaPlayer* media = player.Player();
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->source(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("muz.mp3"))));
    EXPECT_EQ(media->loops(), 1);
    ASSERT_NE(media->audioOutput(), nullptr);
    EXPECT_FLOAT_EQ(media->audioOutput()->volume(), 0.5f);
    EXPECT_FALSE(media->audioOutput()->isMuted());
    EXPECT_EQ(media->playbackState(), QMediaPlayer::PlayingState);
    QTRY_VERIFY_WITH_TIMEOUT(media->mediaStatus() == QMediaPlayer::BufferedMedia ||
                                 media->mediaStatus() == QMediaPlayer::BufferingMedia ||
                                 media->mediaStatus() == QMediaPlayer::LoadedMedia,
                             5000);

    player.Close();
    EXPECT_EQ(media->source(), QUrl());
    EXPECT_EQ(media->playbackState(), QMediaPlayer::StoppedState);
}

// No box, no crash: the drill simply has no music.
TEST_F(MusicPlayer, AMissingOrUnplayableFileIsSilent) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not music" : "missing");
        if (present) {
            QFile junk(folder.filePath(QStringLiteral("muz.mp3")));
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("это не музыка");
        }
        player.SetUrl("muz.mp3");
        const QMediaPlayer* media = player.Player();
        ASSERT_NE(media, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(media->error() != QMediaPlayer::NoError ||
                                     media->mediaStatus() == QMediaPlayer::InvalidMedia,
                                 5000);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "nothing is shown";
        player.Close();
        EXPECT_EQ(media->source(), QUrl());
    }
}

}  // namespace
