/*
 * Checks the opened window through Qt's accessibility interfaces. Every row of AccessibleTexts
 * must show the expected role, name and description. Each caption must be its element's buddy and
 * appear among its Label relations. Every focusable child and every caption with text must carry a
 * Cyrillic name. The problem label's name must follow the problem once a drill starts. Each test
 * starts from Open() on the RealFileWindow fixture.
 */
#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>
#include <string>

#include "window/layout.h"
#include "window_fixture.h"
#include "window/accessible_names.h"
#include "window/qt_text.h"

namespace {

using AccessibleNames = RealFileWindow;
using window::AccessibleTexts;

QAccessibleInterface& Accessible(QObject& element) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&element);
    // qFatal stops the run here, so the tests can use the reference without a null check.
    if (face == nullptr) qFatal("no accessible interface for %s", qPrintable(element.objectName()));
    return *face;
}

bool Russian(const QString& text) {
    // Ё and ё lie outside the А-я range and are listed apart.
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    return text.contains(cyrillic);
}

// What each element is, as assistive technology is told.
QAccessible::Role RoleOf(std::string_view element) {
    // WindowRole names the window itself; any other element is looked up in Layout, and Timer,
    // Player or an unknown element gives NoRole.
    if (element == window::WindowRole) return QAccessible::Window;
    for (const window::ElementLayout& row : window::Layout) {
        if (row.role != element) continue;
        switch (row.kind) {
        case window::ElementKind::ComboBox: return QAccessible::ComboBox;
        case window::ElementKind::TextBox: return QAccessible::EditableText;
        case window::ElementKind::Label: return QAccessible::StaticText;
        case window::ElementKind::PushButton: return QAccessible::Button;
        case window::ElementKind::Timer:
        case window::ElementKind::Player: break;
        }
    }
    return QAccessible::NoRole;
}

// Each row of the table, read back from the accessibility interfaces: a
// named row by its Russian name, any other by its own caption.
TEST_F(AccessibleNames, EveryRowReachesAssistiveTechnology) {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const window::AccessibleText& row : AccessibleTexts) {
        SCOPED_TRACE(std::string(row.element));
        auto& element = window.Element<QWidget>(row.element);
        QAccessibleInterface& face = Accessible(element);
        EXPECT_EQ(face.role(), RoleOf(row.element));
        const QString name = face.text(QAccessible::Name);
        // A row without a name expects the name to come from the label's text, or from the title
        // for any other widget.
        if (row.name.empty()) {
            const auto* label = qobject_cast<QLabel*>(&element);
            EXPECT_EQ(name, label != nullptr ? label->text() : element.windowTitle());
        } else {
            EXPECT_EQ(name, window::ToQString(row.name));
            EXPECT_TRUE(Russian(name));
        }
        // The description is compared even when the row's description is empty.
        EXPECT_EQ(face.text(QAccessible::Description), window::ToQString(row.description));
    }
}

// A caption is its element's label, and the element is labelled by it.
TEST_F(AccessibleNames, CaptionsLabelTheirElements) {
    ASSERT_NO_FATAL_FAILURE(Open());
    int captions = 0;
    for (const window::AccessibleText& row : AccessibleTexts) {
        // Only rows naming a captioned element are captions, and exactly six are expected.
        if (row.captionOf.empty()) continue;
        ++captions;
        SCOPED_TRACE(std::string(row.element) + " for " + std::string(row.captionOf));
        auto& caption = window.Element<QLabel>(row.element);
        auto& element = window.Element<QWidget>(row.captionOf);
        EXPECT_EQ(caption.buddy(), &element);
        bool labelled = false;
        // The element counts as labelled if any of its Label relations points back at this
        // caption.
        for (const auto& [other, relation] : Accessible(element).relations(QAccessible::Label))
            labelled = labelled || other->object() == &caption;
        EXPECT_TRUE(labelled);
    }
    EXPECT_EQ(captions, 6);
}

// Whatever can take the keyboard, and every caption with text, has a name
// in Russian; the picture on Start is no obstacle.
TEST_F(AccessibleNames, EverythingThePupilMeetsHasARussianName) {
    ASSERT_NO_FATAL_FAILURE(Open());
    QAccessibleInterface& face = Accessible(window);
    int named = 0;
    for (int i = 0; i < face.childCount(); ++i) {
        QAccessibleInterface* child = face.child(i);
        auto* widget = qobject_cast<QWidget*>(child->object());
        ASSERT_NE(widget, nullptr);
        const auto* label = qobject_cast<QLabel*>(widget);
        // Labels without text, and widgets that cannot take focus, need no name.
        if (label != nullptr ? label->text().isEmpty() : widget->focusPolicy() == Qt::NoFocus) continue;
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_TRUE(Russian(child->text(QAccessible::Name))) << child->text(QAccessible::Name).toStdString();
        ++named;
    }
    EXPECT_EQ(named, 11) << "five captions, three lists, two boxes and Start";
    EXPECT_EQ(Accessible(StartButton()).text(QAccessible::Name), QStringLiteral("Начать"));
}

// The problem is the problem label's name, so a screen reader reads it out
// as it changes.
TEST_F(AccessibleNames, TheProblemLabelIsNamedByTheProblem) {
    ASSERT_NO_FATAL_FAILURE(Open());
    QAccessibleInterface& problem = Accessible(Label("problem"));
    // Before a drill the problem label is blank, and so is its name.
    EXPECT_TRUE(problem.text(QAccessible::Name).isEmpty());
    // One Down on each list picks an item; the checks below expect this to give addition.
    for (auto* list : {&Combo("operationList"), &Combo("levelList"), &Combo("minutesList")}) {
        list->setFocus(Qt::TabFocusReason);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Down));
    }
    StartButton().setFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Space));
    const QString first = problem.text(QAccessible::Name);
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("^\\d+ \\+ \\d+ = $")))) << first.toStdString();
    // The accessible name must equal the label's visible text, not a fixed caption.
    EXPECT_EQ(first, Label("problem").text());
    EXPECT_EQ(Accessible(window).text(QAccessible::Name), QStringLiteral("Сложение"));
}

}  // namespace
