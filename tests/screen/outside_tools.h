#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// What an outside tool (xdotool, xprop, xwininfo, import) printed and how it
// ended. A tool that runs past its time is killed and counts as failed.
struct ToolRun {
    bool succeeded = false;
    QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

// The id of the first visible top-level window whose name matches the
// regular expression, waiting for it up to the timeout; empty if none came.
QString WaitForWindow(const QString& nameExpression, int timeoutMs = 15000);

// Whether a visible window whose name matches is there right now.
bool WindowShown(const QString& nameExpression);

// A picture of the window's client area taken with ImageMagick's import and
// kept in `file`; null if none could be taken.
QImage Screenshot(const QString& windowId, const QString& file);

// Gives the window the keyboard and types the keys, xdotool's names, one
// after another.
bool PressKeys(const QString& windowId, const QStringList& keys);
