/*
 * Runs the command-line tools the screen tests rely on and builds window handling on them: finding
 * a window by name, pressing keys into it and photographing it. Every helper goes through RunTool,
 * which waits for the tool against a deadline and reduces the run to a success flag and its
 * standard output. Callers therefore see failure only as an empty id, false or a null image. Both
 * key-pressing helpers first focus the window with a synchronous windowfocus, because keys sent
 * before the window has the keyboard are lost.
 */
#include "outside_tools.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace {

// How long a pressed key is given to take effect before it is pressed again.
constexpr int KeyPatienceMs = 5000;

}  // namespace

ToolRun RunTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(environment);
    // Only standard output is captured into the result; the tool's error messages go straight to
    // the test's own stderr, where they show in the log.
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        // Killing and then waiting leaves no tool running behind the test; the default ToolRun
        // returned then has succeeded false and empty output.
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    // A crash or a nonzero exit counts as failure even when the tool printed something.
    return {tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
            QString::fromUtf8(tool.readAllStandardOutput())};
}

QString WaitForWindow(const QString& nameExpression, int timeoutMs) {
    const ToolRun search = RunTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), nameExpression},
                                   timeoutMs);
    if (!search.succeeded) return {};
    // The search can print several ids, one per line; only the first is kept, so "123\n456\n"
    // gives "123".
    return search.output.section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool WindowShown(const QString& nameExpression) {
    return RunTool(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), nameExpression})
        .succeeded;
}

bool PressUntilGone(const QString& windowId, const QString& nameExpression, const QString& key, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // The focus result is not checked: a failed focus only means this press may be lost and is
        // retried after the patience runs out.
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}, 5000);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        const QDeadlineTimer patience(KeyPatienceMs);
        // Polls every 100 ms for up to KeyPatienceMs, so a key is pressed at most once every five
        // seconds. The outer deadline is checked only between presses, so the total can overrun it
        // by up to that pause.
        while (!patience.hasExpired()) {
            if (!WindowShown(nameExpression)) return true;
            QThread::msleep(100);
        }
    }
    // Catches a window that closed just after the last poll, and also a timeout of zero or less,
    // where the loop never runs.
    return !WindowShown(nameExpression);
}

QImage Screenshot(const QString& windowId, const QString& file) {
    if (!RunTool(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"), windowId, file})
             .succeeded)
        return {};
    // Converting to RGB32 makes pixel comparisons against reference pictures, which are converted
    // the same way, independent of the format the file was saved in.
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

bool PressKeys(const QString& windowId, const QStringList& keys) {
    // The keys are sent only if focusing succeeded, with 100 ms between keys.
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}, 5000)
               .succeeded &&
           RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                          QStringLiteral("100")} + keys)
               .succeeded;
}
