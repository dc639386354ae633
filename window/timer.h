#pragma once

#include <QTimer>

#include "drill/elements.h"

namespace window {

// The drill clock: one tick a second while enabled.
class Timer final : public QTimer, public drill::TimerElement {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 1000;

    explicit Timer(QObject* parent);

    void SetEnabled(bool enabled) override;
};

}  // namespace window
