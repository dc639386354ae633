#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <optional>

#include "box_presser.h"
#include "journal_files.h"
#include "scratch_journal.h"
#include "scratch_directory.h"
#include "window_fixture.h"
#include "windows1251_text.h"

namespace {

using Answer = drill::BoxAnswer;

constexpr int DrillMinutes = 5;
constexpr int DrillSeconds = 60 * DrillMinutes;
constexpr int PressesPerSecond = 1000;

// The answer to the problem on the window, worked out from its text alone.
std::optional<int> Solve(const QString& problem) {
    static const QRegularExpression shape(QStringLiteral("^(\\d+) ([-+x:]) (\\d+) = $"));
    const QRegularExpressionMatch parts = shape.match(problem);
    if (!parts.hasMatch()) return std::nullopt;
    const int a = parts.captured(1).toInt();
    const int b = parts.captured(3).toInt();
    switch (parts.captured(2).front().toLatin1()) {
    case '+': return a + b;
    case '-': return a - b;
    case 'x': return a * b;
    default: return b != 0 && a % b == 0 ? std::optional<int>(a / b) : std::nullopt;
    }
}

// One repeat of a held Enter as the window system delivers it: a press and a
// release, both marked as repeats.
void HeldEnter(QWidget& target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(&target, &press);
    QApplication::sendEvent(&target, &release);
}

// A pupil leans on Enter through a whole five-minute drill of random
// operations. A thousand answers arrive between ticks: of every five, one
// follows the right answer typed in, one a wrong number, and three an empty
// box. Every answer must count, every tick must show, and the drill must end
// on the last tick with the counts on the summary and in the file.
template <typename Journal>
class HeldEnterDrillOf : public BasicWindowFixture<results::ResultsFile, Journal> {
protected:
    struct Counts {
        std::uint32_t presses = 0;
        std::uint32_t right = 0;
    };

    Counts LeanOnEnterThroughAFiveMinuteDrill() {
        Counts counts;
        LeanOnEnter(counts);
        return counts;
    }

private:
    void LeanOnEnter(Counts& counts) {
        ASSERT_NO_FATAL_FAILURE(this->Open());
        this->Choose(5, 4, DrillMinutes - 1);
        this->PressStart();
        window::TextBox& answerBox = this->Text("answerBox");
        const auto started = std::chrono::steady_clock::now();

        std::uint32_t& presses = counts.presses;
        std::uint32_t& right = counts.right;
        std::optional<BoxPresser> summary;
        QString clockBehindSummary;
        bool summaryUpAfterHeldEnter = false;
        for (int second = 1; second <= DrillSeconds; ++second) {
            for (int press = 0; press < PressesPerSecond; ++press) {
                const std::optional<int> solution = Solve(this->Label("problem").text());
                ASSERT_TRUE(solution) << "no problem shown: [" << this->Label("problem").text().toStdString() << "]";
                if (press % 5 == 0) {
                    TypeInto(answerBox, QString::number(*solution));
                    ++right;
                } else if (press % 5 == 1) {
                    TypeInto(answerBox, QString::number(*solution + 1));
                }
                HeldEnter(answerBox);
                ++presses;
                ASSERT_TRUE(answerBox.text().isEmpty());
            }
            ASSERT_EQ(this->Record().solvedCount, presses) << "second " << second;
            ASSERT_EQ(this->Record().correctCount, right) << "second " << second;
            ASSERT_EQ(QApplication::focusWidget(), &answerBox) << "second " << second;
            ASSERT_EQ(this->boxes.Shown().size(), 1u) << "the drill ended early, before tick " << second;

            if (second == DrillSeconds) {
                this->window.Boxes().AnswerNext(Answer::Ok);  // "Время закончилось!"
                // Enter is still held when the summary comes up: its repeats
                // change nothing. Once the key has been let go for a while, one
                // press picks "Да".
                summary.emplace([&](QMessageBox& box) {
                    clockBehindSummary = this->Text("secondsBox").text();
                    QWidget& keyboard = box.focusWidget() != nullptr ? *box.focusWidget() : box;
                    for (int repeat = 0; repeat < 20; ++repeat) {
                        HeldEnter(keyboard);
                        QTest::qWait(30);
                    }
                    summaryUpAfterHeldEnter = box.isVisible();
                    QTest::qWait(static_cast<int>(window::MessageBoxes::KeyQuiet.count()) + 150);
                    QTest::keyClick(&keyboard, Qt::Key_Return);
                });
            }
            ASSERT_NO_FATAL_FAILURE(this->Tick());
            if (second < DrillSeconds) {
                ASSERT_EQ(this->Text("secondsBox").text(), QString::number(second));
                ASSERT_EQ(this->Record().elapsedSeconds, second);
                ASSERT_TRUE(this->Clock().isActive()) << "second " << second;
            }
        }
        const auto elapsed = std::chrono::steady_clock::now() - started;

        ASSERT_TRUE(summary->Seen().seen);
        EXPECT_TRUE(summaryUpAfterHeldEnter) << "the held Enter answered the summary unread";
        EXPECT_EQ(clockBehindSummary, QString::number(DrillSeconds));
        EXPECT_EQ(this->Record().elapsedSeconds, DrillSeconds);
        EXPECT_FALSE(this->Clock().isActive());
        const std::string shownCounts = "Решено примеров: " + std::to_string(presses) + "\rРешено правильно: " +
                                        std::to_string(right) + "\r\rЗакрыть программу?";
        const auto& shown = this->boxes.Shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].text, "Время закончилось!");
        EXPECT_EQ(shown[2].text, shownCounts);
        EXPECT_EQ(shown[2].answer, Answer::Yes);
        EXPECT_EQ(summary->Seen().text.toStdString(),
                  QString::fromStdString(shownCounts).replace('\r', '\n').toStdString());
        EXPECT_FALSE(this->window.isVisible()) << "Yes closes the window";

        // Enter still held once the drill is over counts no more.
        for (int press = 0; press < 100; ++press) HeldEnter(answerBox);
        EXPECT_EQ(this->Record().solvedCount, presses);

        const std::optional<std::string> file = FromWindows1251(ReadBytes(this->ResultsPath()));
        ASSERT_TRUE(file);
        const std::string ending = ". Случайные действия-5, 5 мин., примеров: " + std::to_string(presses) +
                                   ", решено правильно: " + std::to_string(right) + ".\r\n";
        EXPECT_TRUE(file->ends_with(ending)) << *file;
        EXPECT_EQ(file->find('\n'), file->size() - 1) << "exactly one line: " << *file;

        std::printf("held Enter: %u answers (%u right) in %d ticks, %.1f s\n", presses, right, DrillSeconds,
                    std::chrono::duration<double>(elapsed).count());
    }
};

using HeldEnterDrill = HeldEnterDrillOf<drill::NoJournal>;

TEST_F(HeldEnterDrill, CountsEveryAnswerAndEveryTickOfAFiveMinuteDrill) {
    ASSERT_NO_FATAL_FAILURE(LeanOnEnterThroughAFiveMinuteDrill());
}

using JournalledHeldEnterDrill = HeldEnterDrillOf<ScratchJournal>;

// The same drill with the journal kept: every one of the 300,000 answers is
// in it, in order, with the drill's counts.
TEST_F(JournalledHeldEnterDrill, KeepsEveryAnswerInTheJournal) {
    Counts counts;
    ASSERT_NO_FATAL_FAILURE(counts = LeanOnEnterThroughAFiveMinuteDrill());
    ASSERT_EQ(counts.presses, std::uint32_t{DrillSeconds * PressesPerSecond});
    journal.Flush();
    const auto drills = DrillsOf(journal.File());
    ASSERT_EQ(drills.size(), 1u);
    EXPECT_EQ(drills[0].ending, journal::Ending::TimeUp);
    EXPECT_EQ(drills[0].problems, counts.presses);
    EXPECT_EQ(drills[0].right, counts.right);
    SqliteLook look(journal.File());
    EXPECT_EQ(look.Value(QStringLiteral("SELECT count(*) || ' ' || min(position) || ' ' || max(position) || ' ' || "
                                        "sum(is_right) || ' ' || sum(typed = '') FROM answers"))
                  .toString()
                  .toStdString(),
              std::to_string(counts.presses) + " 1 " + std::to_string(counts.presses) + " " +
                  std::to_string(counts.right) + " " + std::to_string(counts.presses / 5 * 3));
    EXPECT_TRUE(journal.Reasons().empty());
}

}  // namespace
