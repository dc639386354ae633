#pragma once

#include <QString>

class QDir;

namespace progress {

// A name in `folder` that no file has yet, so that nothing is overwritten
// silently: «base.pdf», else «base (2).pdf», «base (3).pdf» and so on.
// `suffix` comes with its dot.
QString FreeFileName(const QDir& folder, const QString& base, const QString& suffix);

}  // namespace progress
