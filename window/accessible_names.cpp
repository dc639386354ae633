#include "accessible_names.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "main_window.h"
#include "qt_text.h"

namespace window {

namespace {

// Qt presents a plain top-level widget as a filler; the program's window is
// presented as a window, so that screen readers announce it as one.
QAccessibleInterface* PresentAsWindow(const QString& className, QObject* object) {
    if (className != QLatin1String(MainWindow::staticMetaObject.className())) return nullptr;
    return new QAccessibleWidget(static_cast<MainWindow*>(object), QAccessible::Window);
}

}  // namespace

void NameElements(MainWindow& window) {
    static const bool presented = (QAccessible::installFactory(PresentAsWindow), true);
    Q_UNUSED(presented);

    for (const AccessibleText& row : AccessibleTexts) {
        auto& element = window.Element<QWidget>(row.element);
        if (!row.name.empty()) element.setAccessibleName(ToQString(row.name));
        if (!row.description.empty()) element.setAccessibleDescription(ToQString(row.description));
        if (!row.captionOf.empty())
            window.Element<QLabel>(row.element).setBuddy(&window.Element<QWidget>(row.captionOf));
    }
}

}  // namespace window
