#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTimerEvent>

#include "user_actions.h"
#include "window/combo_box.h"
#include "window/main_window.h"
#include "window/picture_button.h"
#include "window/text_box.h"
#include "window/timer.h"

// A drill through a real window that a test made itself, outside the window
// fixture.

// Picks `operation` and the first level and length with the mouse, then
// clicks Start.
inline void StartDrill(window::MainWindow& window, int operation = 0) {
    PickWithMouse(window.Element<window::ComboBox>("operationList"), operation);
    PickWithMouse(window.Element<window::ComboBox>("levelList"), 0);
    PickWithMouse(window.Element<window::ComboBox>("minutesList"), 0);
    window.Element<window::PictureButton>("startButton").click();
}

// Enter in the answer box, after `typed` if any.
inline void AnswerWith(window::MainWindow& window, const QString& typed = {}) {
    auto& answerBox = window.Element<window::TextBox>("answerBox");
    TypeInto(answerBox, typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&answerBox, &enter);
}

// Seconds of the drill clock, delivered at once as its timer's own events.
inline void RunClock(window::MainWindow& window, int seconds) {
    auto& clock = window.Element<window::Timer>("clock");
    for (int second = 0; second < seconds; ++second) {
        QTimerEvent tick(clock.timerId());
        QCoreApplication::sendEvent(&clock, &tick);
    }
}
