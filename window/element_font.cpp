#include "element_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace window {

QString TextFamily() {
    static const QString family = [] {
        const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
        // Faces as narrow as the original one come first, so that every
        // caption fits its place; DejaVu Sans runs a little wider.
        for (const char* wanted : {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                                   "Nimbus Sans", "DejaVu Sans"}) {
            if (cyrillic.contains(QString::fromLatin1(wanted), Qt::CaseInsensitive))
                return QString::fromLatin1(wanted);
        }
        QFont sans;
        sans.setStyleHint(QFont::SansSerif);
        return QFontInfo(sans).family();
    }();
    return family;
}

QFont ElementFont(const Lettering& lettering) {
    QFont font(TextFamily());
    font.setPointSizeF(lettering.pointSize);
    font.setBold(lettering.bold);
    font.setItalic(lettering.italic);
    return font;
}

}  // namespace window
