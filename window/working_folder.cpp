#include "working_folder.h"

#include <QDir>
#include <QFile>

#include "qt_text.h"

namespace window {

namespace {

std::filesystem::path FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::filesystem::path EnterWorkingFolder(const QStringList& arguments) {
    if (!arguments.mid(1).contains(ToQString(OwnFolderOption))) return FileSystemPath(QDir::currentPath());
    const QString own = QDir::home().filePath(ToQString(OwnFolderName));
    if (QDir().mkpath(own)) QDir::setCurrent(own);
    return FileSystemPath(own);
}

}  // namespace window
