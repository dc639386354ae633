#include "free_file_name.h"

#include <QDir>
#include <QFileInfo>

namespace progress {

QString FreeFileName(const QDir& folder, const QString& base, const QString& suffix) {
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(folder.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base, QString::number(n), suffix);
    return folder.filePath(name);
}

}  // namespace progress
