#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <chrono>

class QWidget;

namespace window {

// Holds back the keys meant for a window (a message box) until the keyboard
// has been quiet for a while since it appeared: every key press before that,
// an auto-repeat of a held key too, is dropped and starts the wait again.
// Mouse clicks reach the window at once. The gate works while it lives.
class KeyQuietGate final : public QObject {
public:
    KeyQuietGate(QWidget& guarded, std::chrono::milliseconds quiet);
    ~KeyQuietGate() override;
    KeyQuietGate(const KeyQuietGate&) = delete;
    KeyQuietGate& operator=(const KeyQuietGate&) = delete;

    // Whether keys reach the window now.
    bool IsOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Guards(QObject* watched) const;

    QWidget& guarded_;
    std::chrono::milliseconds quiet_;
    QElapsedTimer sinceLastKey_;
};

}  // namespace window
