#pragma once

#include <QObject>
#include <QString>
#include <QtPlugin>
#include <memory>

namespace window {

// What plays the drill's music: one tune at a time, played once.
class Sound {
public:
    virtual ~Sound() = default;
    // Plays the file once at `volume` (0 to 1). Nothing that goes wrong is
    // ever reported: an unplayable file is simply not heard.
    virtual void Play(const QString& file, float volume) = 0;
    // Stops the tune and lets go of its file, at once whatever became of it.
    virtual void Close() = 0;
    // The media player behind the sound while it has one, else null; for a
    // look at its state.
    virtual const QObject* Media() const = 0;
};

// The parts of the program that need more than a widgets program maps: a
// plug-in of the program's own, loaded only when a drill first needs it, so
// that start-up stays as light as the welcome box allows.
class LateModule {
public:
    virtual ~LateModule() = default;
    virtual std::unique_ptr<Sound> MakeSound() = 0;
};

}  // namespace window

#define TSIFROKRUT_LATE_MODULE_IID "ru.tsifrokrut.LateModule/1"
Q_DECLARE_INTERFACE(window::LateModule, TSIFROKRUT_LATE_MODULE_IID)
