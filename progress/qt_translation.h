#pragma once

#include <QLocale>

namespace progress {

// Qt's own dialogs (saving a file, printing) in the system's language, or
// in Russian, the view's own, where Qt has no translation for it; from the
// translations of Qt that the system installs. Nothing when there are none.
void UseQtTranslation(const QLocale& system = QLocale::system());

}  // namespace progress
