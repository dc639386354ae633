#include "timer.h"

namespace window {

Timer::Timer(QObject* parent) : QTimer(parent) {
    setInterval(IntervalMs);
    setTimerType(Qt::PreciseTimer);
}

// Starting always begins a fresh interval; stopping drops the next tick.
void Timer::SetEnabled(bool enabled) {
    if (enabled)
        start();
    else
        stop();
}

}  // namespace window
