#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own with one null sink: sound played to
// it goes nowhere, but the server sees every stream that plays.
class SoundServer {
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool Running() const;
    // What a client puts in PULSE_SERVER to reach this server.
    QString Address() const;
    // How many streams are playing to the server right now.
    int PlayingStreams() const;

private:
    QTemporaryDir home_;
    QProcess server_;
};
