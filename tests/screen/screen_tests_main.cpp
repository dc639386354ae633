#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <iostream>

#include "x_server.h"

// The checks run on an X server of their own, and the test is itself a
// client of it: the palette it reads is the one the program gets there.
int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);

    const XServer server(QDir(QStringLiteral(SCREENSHOT_FOLDER)).filePath(QStringLiteral("xvfb.log")).toStdString());
    if (!server.Running()) {
        std::cerr << "Xvfb did not start; see xvfb.log in " << SCREENSHOT_FOLDER << '\n';
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(server.Display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // A session bus that is not there: otherwise the first client would
    // have D-Bus launch one on the display, to linger after the test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.filePath(QStringLiteral("no-bus")).toLocal8Bit());

    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
