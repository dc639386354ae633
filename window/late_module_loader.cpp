#include "late_module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace window {

namespace {

template <typename Module>
Module* Load(const QStringList& folders, const char* fileName) {
    for (const QString& folder : folders) {
        const QString file = QDir(folder).absoluteFilePath(QString::fromLatin1(fileName));
        if (!QFileInfo::exists(file)) continue;
        // The loader may go: a loaded plug-in stays until the program ends.
        QPluginLoader loader(file);
        if (auto* module = qobject_cast<Module*>(loader.instance())) return module;
        loader.unload();
    }
    return nullptr;
}

}  // namespace

QStringList LateModuleFolders(const QString& programFolder) {
    const QDir program(programFolder);
    return {program.absolutePath(),
            QDir::cleanPath(program.absoluteFilePath(QStringLiteral(TSIFROKRUT_INSTALLED_MODULE_FOLDER)))};
}

QStringList LateModuleFolders() { return LateModuleFolders(QCoreApplication::applicationDirPath()); }

LateModule* LoadLateModule(const QStringList& folders) { return Load<LateModule>(folders, LateModuleFileName); }

ProgressModule* LoadProgressModule(const QStringList& folders) {
    return Load<ProgressModule>(folders, ProgressModuleFileName);
}

}  // namespace window
