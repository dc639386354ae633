#include "pictures.h"

#include <QtGlobal>

#include "qt_text.h"

// The resource registration must be named from the global namespace.
static void RegisterPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace window::pictures {

void Register() { RegisterPictureResources(); }

QIcon Picture(std::string_view path) {
    Register();
    const QString plain = ToQString(path);
    QString dense = plain;
    dense.insert(dense.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    QIcon picture;
    picture.addFile(plain);
    picture.addFile(dense);
    return picture;
}

}  // namespace window::pictures
