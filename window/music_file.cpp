#include "music_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace window {

QString MusicFilePath(const QString& name, const QString& workingFolder, const QString& programFolder) {
    const QString own = QDir(workingFolder).absoluteFilePath(name);
    if (QFileInfo::exists(own)) return own;
    const QString installed =
        QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral("../share/tsifrokrut/") + name));
    return QFileInfo::exists(installed) ? installed : own;
}

QString MusicFilePath(const QString& name) {
    return MusicFilePath(name, QDir::currentPath(), QCoreApplication::applicationDirPath());
}

}  // namespace window
