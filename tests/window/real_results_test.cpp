#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "results/results_file.h"
#include "results/windows1251.h"
#include "window_drill.h"
#include "window_fixture.h"

namespace {

using Answer = drill::BoxAnswer;

// The window with the real results file, in a working folder of its own.
class RealResults : public testing::Test {
protected:
    RealResults() { QDir::setCurrent(folder.path()); }
    ~RealResults() override { QDir::setCurrent(previous); }

    QString previous = QDir::currentPath();
    QTemporaryDir folder;
};

TEST_F(RealResults, TwoDrillsAppendTwoLinesToTheFileInTheWorkingFolder) {
    ASSERT_TRUE(folder.isValid());
    {
        results::ResultsFile file;
        drill::SeededRandom random;
        window::Program program(file, random);
        window::MainWindow& window = program.window;
        window.Boxes().AnswerNext(Answer::Ok);
        ASSERT_TRUE(window.Open());

        const auto runDrill = [&](int operation, int answers, Answer closeChoice) {
            StartDrill(window, operation);
            for (int i = 0; i < answers; ++i) AnswerWith(window);
            window.Boxes().AnswerNext(Answer::Ok);
            window.Boxes().AnswerNext(closeChoice);
            RunClock(window, 60);
        };
        runDrill(4, 3, Answer::No);
        runDrill(5, 0, Answer::Yes);
        EXPECT_FALSE(window.isVisible());
    }

    QFile written(QString::fromUtf8(results::ResultsFileName.data(),
                                    static_cast<qsizetype>(results::ResultsFileName.size())));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string bytes = written.readAll().toStdString();
    const std::string first = results::ToWindows1251(". 4 действия-1, 1 мин., примеров: 3, решено правильно: 0.\r\n");
    const std::string second =
        results::ToWindows1251(". Случайные действия-1, 1 мин., примеров: 0, решено правильно: 0.\r\n");
    const auto firstAt = bytes.find(first);
    ASSERT_NE(firstAt, std::string::npos);
    EXPECT_TRUE(bytes.ends_with(second));
    EXPECT_LT(firstAt, bytes.size() - second.size());
}

}  // namespace
