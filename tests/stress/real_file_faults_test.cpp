#include <QTimer>
#include <filesystem>

#include "box_presser.h"
#include "open_files.h"
#include "scratch_directory.h"
#include "window_fixture.h"
#include "results/windows1251.h"

namespace fs = std::filesystem;

namespace {

using Answer = drill::BoxAnswer;

const std::string EarlierLines = results::ToWindows1251(
    "01.09.2025, 8:30:00. Сложение-1, 1 мин., примеров: 12, решено правильно: 11.\r\n");

using RealFileFaults = RealFileWindow;

// The disk fills up before the drill's line is written: the pupil is told in
// a box that names the file and why, and the program ends with status 1.
TEST_F(RealFileFaults, AFullDiskEndsTheProgramWithABoxThatNamesTheFileAndWhy) {
    fs::create_symlink("/dev/full", ResultsPath());
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(OpenDescriptorsOn(ResultsPath()), 1);
    Choose(0, 0, 0);
    PressStart();
    Answer("0");
    window.Boxes().AnswerNext(Answer::Ok);   // time is up
    window.Boxes().AnswerNext(Answer::Yes);  // summary
    BoxPresser why(BoxPresser::Press(QMessageBox::Ok), &window);
    QTimer::singleShot(0, &window, [this] { Tick(60); });

    EXPECT_EQ(QApplication::exec(), 1);
    ASSERT_TRUE(why.Seen().seen);
    EXPECT_EQ(why.Seen().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(why.Seen().text, QStringLiteral("Не удалось записать результат в файл \"%1\": "
                                              "на диске не осталось места.\n\nПрограмма будет закрыта.")
                                   .arg(QString::fromStdString(ResultsPath().string())));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(OpenDescriptorsOn(ResultsPath()), 0) << "the file is closed";
    EXPECT_EQ(fs::read_symlink(ResultsPath()), fs::path("/dev/full"));
}

// Closing the window halfway through a drill writes nothing and closes the
// file, whose earlier lines stay as they were.
TEST_F(RealFileFaults, ClosingTheWindowMidDrillLeavesTheFileAsItWasAndClosed) {
    WriteBytes(ResultsPath(), EarlierLines);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(OpenDescriptorsOn(ResultsPath()), 1);
    Choose(3, 2, 0);
    PressStart();
    for (int second = 0; second < 30; ++second) {
        Answer("1");
        ASSERT_NO_FATAL_FAILURE(Tick());
    }

    EXPECT_TRUE(window.close());
    EXPECT_FALSE(Clock().isActive());
    EXPECT_EQ(OpenDescriptorsOn(ResultsPath()), 0) << "the file is closed";
    EXPECT_EQ(ReadBytes(ResultsPath()), EarlierLines);
    EXPECT_EQ(boxes.Shown().size(), 1u) << "nothing but the welcome box";
}

}  // namespace
