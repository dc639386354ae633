#pragma once

#include <QString>
#include <QStringList>

#include "late_module.h"

namespace window {

// The modules' file names, the same in the build and in an installation.
inline constexpr char LateModuleFileName[] = "libtsifrokrut-late.so";
inline constexpr char ProgressModuleFileName[] = "libtsifrokrut-progress.so";

// Where the modules are looked for, in this order: the running program's
// own folder (as built), then its installed library folder beside it.
QStringList LateModuleFolders(const QString& programFolder);
QStringList LateModuleFolders();

// The module from the first of `folders` that holds a loadable one, or null
// when none does; a missing or broken module is no error.
LateModule* LoadLateModule(const QStringList& folders);
ProgressModule* LoadProgressModule(const QStringList& folders);

}  // namespace window
