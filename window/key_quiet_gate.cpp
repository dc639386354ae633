#include "key_quiet_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace window {

KeyQuietGate::KeyQuietGate(QWidget& guarded, std::chrono::milliseconds quiet)
    : guarded_(guarded), quiet_(quiet) {
    sinceLastKey_.start();
    // Keys go to whichever widget in the window holds the focus; the
    // application sees them all first.
    QCoreApplication::instance()->installEventFilter(this);
}

KeyQuietGate::~KeyQuietGate() { QCoreApplication::instance()->removeEventFilter(this); }

bool KeyQuietGate::IsOpen() const { return sinceLastKey_.elapsed() >= quiet_.count(); }

bool KeyQuietGate::Guards(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && (widget == &guarded_ || guarded_.isAncestorOf(widget));
}

bool KeyQuietGate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        // The wait is counted from the moment the window appears.
        if (watched == &guarded_) sinceLastKey_.start();
        return false;
    case QEvent::ShortcutOverride:
        if (IsOpen() || !Guards(watched)) return false;
        // Claimed and then dropped as a key press, so that no shortcut
        // takes the key either.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (IsOpen() || !Guards(watched)) return false;
        sinceLastKey_.start();
        return true;
    case QEvent::KeyRelease:
        return !IsOpen() && Guards(watched);
    default:
        return false;
    }
}

}  // namespace window
