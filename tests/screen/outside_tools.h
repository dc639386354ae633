#pragma once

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
