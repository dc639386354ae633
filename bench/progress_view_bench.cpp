// How quickly the progress view comes up over a long history, and how
// quickly it answers a change of period or pupil.
//
//   progress_view_bench [--drills N] [--answers N] [--journal FILE] [--rounds N]
//
// Without --journal it fills a journal of its own in a scratch folder (an
// existing FILE is used as it is). The times are wall-clock milliseconds on
// the Qt platform in QT_QPA_PLATFORM (offscreen unless set; xcb on an X
// server gives a real one).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "fixture_journal.h"
#include "progress/progress_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window thread's own CPU time, which other work on the machine does not
// stretch as it stretches the wall clock.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

const char* const PupilNames[] = {"Иванова Маша", "Петров Коля", "Сидорова Аня", "Кузнецов Петя", "Смирнова Оля"};
const char* const Operations[] = {"Сложение", "Вычитание", "Умножение", "Деление"};

// A history of `drills` drills over the last two years, `answers` answers
// in all, shared out among five pupils and the four operations.
std::vector<fixture::Drill> History(int drills, long answers) {
    QRandomGenerator random(20261213);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 span = 2LL * 365 * 24 * 3600 * 1000;
    std::vector<fixture::Drill> history;
    history.reserve(static_cast<std::size_t>(drills));
    for (int i = 0; i < drills; ++i) {
        const int kind = i % 4 + 1;
        const long count = answers / drills + (i < answers % drills ? 1 : 0);
        fixture::Drill d{QStringLiteral("bench-%1").arg(i), QString::fromUtf8(PupilNames[i % 5]),
                         now.addMSecs(-span + span * i / drills), 3 * 3600, kind,
                         QString::fromUtf8(Operations[kind - 1]), 5, 5, QStringLiteral("time-up"), 300'000,
                         static_cast<int>(count), 0, false, {}};
        for (long n = 0; n < count; ++n) {
            const int a = random.bounded(2, 10);
            const int b = random.bounded(2, 10);
            const bool right = random.bounded(100) >= 12;
            const int ms = random.bounded(800, 9000);
            switch (kind) {
                case 1: d.answers.push_back({1, a * 5, b * 3, right, ms}); break;
                case 2: d.answers.push_back({2, a * 5 + b * 3, b * 3, right, ms}); break;
                case 3: d.answers.push_back({3, a, b, right, ms}); break;
                default: d.answers.push_back({4, a * b, a, right, ms}); break;
            }
            d.right += right ? 1 : 0;
        }
        history.push_back(std::move(d));
    }
    return history;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Paints the window now and waits for everything queued before.
void Painted(QWidget& window) {
    QCoreApplication::processEvents();
    window.repaint();
}

}  // namespace

int main(int argc, char* argv[]) {
    const Clock::time_point processStart = Clock::now();
    int drills = 10'000;
    long answers = 1'000'000;
    int rounds = 5;
    QString journal;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--drills") == 0) drills = std::stoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--answers") == 0) answers = std::stol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--journal") == 0) journal = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::stoi(argv[i + 1]);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir scratch;
    if (journal.isEmpty()) journal = scratch.filePath(QStringLiteral("journal.sqlite"));
    if (!QFileInfo::exists(journal)) {
        QCoreApplication filling(argc, argv);
        const Clock::time_point start = Clock::now();
        if (const auto error = fixture::WriteJournal(journal, History(drills, answers))) {
            std::fprintf(stderr, "the journal could not be filled: %s\n", qPrintable(*error));
            return 1;
        }
        std::printf("journal filled: %d drills, %ld answers, %.0f MB, in %.1f s\n", drills, answers,
                    static_cast<double>(QFileInfo(journal).size()) / 1e6, MsSince(start) / 1000);
    }

    // From here on as the program does it: the application, the window, the first paint.
    const Clock::time_point start = Clock::now();
    const double startCpu = ThreadCpuMs();
    QApplication application(argc, argv);
    progress::ProgressWindow window(journal);
    window.show();
    while (!window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    Painted(window);
    const double up = MsSince(start);
    const double upCpu = ThreadCpuMs() - startCpu;
    if (!window.AnswersRead()) {
        QEventLoop waiting;
        QObject::connect(&window, &progress::ProgressWindow::AnswersShown, &waiting, &QEventLoop::quit);
        QTimer::singleShot(60'000, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    Painted(window);
    const double complete = MsSince(start);
    std::printf("window up and painted (table and charts): %.0f ms (CPU of the window thread %.0f ms)\n", up, upCpu);
    std::printf("weak facts shown (every answer read):      %.0f ms\n", complete);

    std::vector<double> periodTimes;
    std::vector<double> pupilTimes;
    std::vector<double> periodCpu;
    std::vector<double> pupilCpu;
    QComboBox* periods = window.PeriodBox();
    QComboBox* pupils = window.PupilBox();
    for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < periods->count(); ++p) {
            const Clock::time_point change = Clock::now();
            const double cpu = ThreadCpuMs();
            periods->setCurrentIndex((periods->currentIndex() + 1) % periods->count());
            Painted(window);
            periodTimes.push_back(MsSince(change));
            periodCpu.push_back(ThreadCpuMs() - cpu);
        }
        for (int p = 0; p < pupils->count(); ++p) {
            const Clock::time_point change = Clock::now();
            const double cpu = ThreadCpuMs();
            pupils->setCurrentIndex((pupils->currentIndex() + 1) % pupils->count());
            Painted(window);
            pupilTimes.push_back(MsSince(change));
            pupilCpu.push_back(ThreadCpuMs() - cpu);
        }
    }
    const auto report = [](const char* what, const std::vector<double>& wall, const std::vector<double>& cpu) {
        std::printf("%s: median %.0f ms, slowest %.0f ms; window thread's CPU median %.0f ms, most %.0f ms "
                    "(%zu changes)\n",
                    what, Median(wall), *std::max_element(wall.begin(), wall.end()), Median(cpu),
                    *std::max_element(cpu.begin(), cpu.end()), wall.size());
    };
    report("period change", periodTimes, periodCpu);
    report("pupil change ", pupilTimes, pupilCpu);
    std::printf("goals: up and painted <= 1000 ms, a change <= 200 ms; process ran %.1f s\n",
                MsSince(processStart) / 1000);
    return 0;
}
