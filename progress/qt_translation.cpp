#include "qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace progress {

void UseQtTranslation(const QLocale& system) {
    static QTranslator translator;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool loaded =
        translator.load(system, QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
        translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                        folder);
    if (loaded) QCoreApplication::installTranslator(&translator);
}

}  // namespace progress
