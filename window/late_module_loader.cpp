#include "late_module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace window {

QStringList LateModuleFolders(const QString& programFolder) {
    const QDir program(programFolder);
    return {program.absolutePath(),
            QDir::cleanPath(program.absoluteFilePath(QStringLiteral(TSIFROKRUT_INSTALLED_MODULE_FOLDER)))};
}

QStringList LateModuleFolders() { return LateModuleFolders(QCoreApplication::applicationDirPath()); }

LateModule* LoadLateModule(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString file = QDir(folder).absoluteFilePath(QString::fromLatin1(LateModuleFileName));
        if (!QFileInfo::exists(file)) continue;
        // The loader may go: a loaded plug-in stays until the program ends.
        QPluginLoader loader(file);
        if (auto* module = qobject_cast<LateModule*>(loader.instance())) return module;
        loader.unload();
    }
    return nullptr;
}

}  // namespace window
