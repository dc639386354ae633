#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// What an outside tool (xdotool, xprop, xwininfo, import) printed and how it
// ended. A tool that runs past its time is killed and counts as failed. The
// tools run in a UTF-8 locale whatever the caller's: they read and print
// window names in the locale's character set, and the program's names are
// Cyrillic.
struct ToolRun {
    bool succeeded = false;
    QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

// The id of the first visible top-level window whose name matches the
// regular expression, waiting for it up to the timeout; empty if none came.
// xdotool matches the name X11 keeps for older window managers (WM_NAME).
QString WaitForWindow(const QString& nameExpression, int timeoutMs = 15000);

// Whether a visible window whose name matches is there right now.
bool WindowShown(const QString& nameExpression);

// Gives the window the keyboard and presses `key` until no visible window
// matches the name any more, up to the timeout; true once none does. A key
// pressed before the window takes the keyboard is lost, so it is pressed
// again, but only after a pause long enough for a slow program to have
// acted on the one before.
bool PressUntilGone(const QString& windowId, const QString& nameExpression, const QString& key,
                    int timeoutMs = 60000);

// A picture of the window's client area taken with ImageMagick's import and
// kept in `file`; null if none could be taken.
QImage Screenshot(const QString& windowId, const QString& file);

// Gives the window the keyboard and types the keys, xdotool's names, one
// after another.
bool PressKeys(const QString& windowId, const QStringList& keys);
