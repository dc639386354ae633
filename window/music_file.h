#pragma once

#include <QString>

namespace window {

// Where the music named `name` is looked for: the working folder first, as
// always; when it has no file of that name, the copy installed with the
// program in ../share/tsifrokrut beside the program's own folder, so that it
// is found under any installation prefix. With neither, the working folder's
// path, which then plays nothing.
QString MusicFilePath(const QString& name, const QString& workingFolder, const QString& programFolder);

// The same for the current working folder and the running program.
QString MusicFilePath(const QString& name);

}  // namespace window
