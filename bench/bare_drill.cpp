#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string_view>

#include "drill/messages.h"

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The least a Qt Widgets program does to show the program's welcome box:
// the same title, text and button, and no window behind it.
void ShowWelcomeBox() {
    QMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(Text(drill::messages::WelcomeTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(Text(drill::messages::WelcomeText).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

QString Problem() {
    auto* random = QRandomGenerator::global();
    return QStringLiteral("%1 + %2 = ").arg(random->bounded(1, 50)).arg(random->bounded(1, 50));
}

// The music through the floor's own small module (bare_music.cpp), so
// that the floor too maps no Qt Multimedia before the first Start.
void PlayMusic() {
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/libbare_music.so"));
    using Play = void (*)(const char*);
    if (auto play = reinterpret_cast<Play>(module.resolve("BarePlayMusic"))) play("muz.mp3");
}

// Plays the music on an event posted at low priority, as the window's
// repaint is: it comes after the repaint that shows the first problem.
class MusicAfterPaint final : public QObject {
public:
    void Ask() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority); }

protected:
    void customEvent(QEvent*) override { PlayMusic(); }
};

// The peak resident memory so far, as /proc tells it.
int PeakMemoryKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toInt();
    return 0;
}

}  // namespace

// The floor that bench/startup holds the program against, step by step:
// the welcome box; then a window of the program's size with a Start button,
// a problem label and an answer box where the program has them; Start shows
// a problem and, once it is painted, plays muz.mp3 from the working folder;
// every Enter in the answer box counts an answer and shows the next problem
// on a new background. After the drill's seconds (the first argument, 60
// unless given) it prints the answers counted and its peak memory in KiB,
// and ends.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int drillSeconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    ShowWelcomeBox();

    QWidget window;
    window.setWindowTitle(Text(drill::messages::StartCaption));
    window.resize(460, 262);
    window.setAutoFillBackground(true);
    QPushButton start(QStringLiteral("Начать"), &window);
    start.setGeometry(268, 117, 178, 56);
    QLabel problem(&window);
    problem.setGeometry(240, 201, 122, 30);
    problem.setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont large = problem.font();
    large.setPointSize(24);
    problem.setFont(large);
    QPalette red = problem.palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    problem.setPalette(red);
    QLineEdit answer(&window);
    answer.setGeometry(368, 198, 73, 45);
    answer.setFont(large);
    answer.setEnabled(false);

    MusicAfterPaint music;
    int answers = 0;
    QTimer clock;
    clock.setSingleShot(true);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        std::printf("%d %d\n", answers, PeakMemoryKib());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    QObject::connect(&start, &QPushButton::clicked, [&] {
        start.hide();
        problem.setText(Problem());
        answer.setEnabled(true);
        answer.setFocus();
        clock.start(drillSeconds * 1000);
        music.Ask();
    });
    QObject::connect(&answer, &QLineEdit::returnPressed, [&] {
        ++answers;
        QPalette background = window.palette();
        background.setColor(QPalette::Window, answers % 2 ? QColor(255, 192, 255) : QColor(192, 192, 192));
        window.setPalette(background);
        problem.setText(Problem());
        answer.clear();
    });
    window.show();
    return QApplication::exec();
}
