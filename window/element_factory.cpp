#include "element_factory.h"

#include "combo_box.h"
#include "element_font.h"
#include "label.h"
#include "music_player.h"
#include "picture_button.h"
#include "pictures.h"
#include "qt_colour.h"
#include "qt_text.h"
#include "text_box.h"
#include "timer.h"

namespace window {

namespace {

// Text boxes and lists letter in their own colour while they can be used,
// and in the system's grey text colour while they are disabled.
void SetTextColour(QWidget& widget, QColor colour) {
    QPalette colours = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) colours.setColor(group, QPalette::Text, colour);
    colours.setColor(QPalette::Disabled, QPalette::Text, ToQColor(drill::colours::GrayText));
    widget.setPalette(colours);
}

void Place(QWidget& widget, const ElementLayout& row) {
    if (row.place) widget.setGeometry(ToPixels(*row.place));
}

QObject* CreateTextBox(const ElementLayout& row, QWidget& window) {
    auto* box = new TextBox(&window);
    Place(*box, row);
    box->setAlignment(ToQtAlignment(row.alignment) | Qt::AlignVCenter);
    if (row.textColour) SetTextColour(*box, ToQColor(*row.textColour));
    box->setEnabled(false);
    return box;
}

QObject* CreateButton(const ElementLayout& row, QWidget& window) {
    auto* button = new PictureButton(pictures::Picture(pictures::Start), &window);
    Place(*button, row);
    // Enter presses Start, as Space does, once the Tab key has brought the
    // focus to it; outside a dialog a button takes only Space by default.
    button->setAutoDefault(true);
    return button;
}

QObject* CreateComboBox(const ElementLayout& row, QWidget& window) {
    auto* list = new ComboBox(&window);
    Place(*list, row);
    list->lineEdit()->setAlignment(ToQtAlignment(row.alignment) | Qt::AlignVCenter);
    if (row.textColour) SetTextColour(*list, ToQColor(*row.textColour));
    list->SetItems(row.items);
    return list;
}

QObject* CreateLabel(const ElementLayout& row, QWidget& window) {
    auto* label = new Label(&window);
    Place(*label, row);
    label->setAlignment(ToQtAlignment(row.alignment) | Qt::AlignTop);
    if (row.textColour) label->SetForeColour(*row.textColour);
    label->SetFit(row.fit);
    label->setText(ToQString(row.caption));
    return label;
}

}  // namespace

void LetterElements(QWidget& window) {
    for (const ElementLayout& row : Layout) {
        if (!row.font) continue;
        auto* widget = window.findChild<QWidget*>(ToQString(row.objectName), Qt::FindDirectChildrenOnly);
        if (widget != nullptr) widget->setFont(ElementFont(*row.font));
    }
}

QRect ToPixels(const TwipRect& place) {
    const int left = TwipsToPixels(place.left);
    const int top = TwipsToPixels(place.top);
    const int right = TwipsToPixels(place.left + place.width);
    const int bottom = TwipsToPixels(place.top + place.height);
    return QRect(left, top, right - left, bottom - top);
}

Qt::Alignment ToQtAlignment(Alignment alignment) {
    switch (alignment) {
    case Alignment::Left:
        return Qt::AlignLeft;
    case Alignment::Centre:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::None:
        break;
    }
    return Qt::AlignLeft;
}

QObject* CreateElement(const ElementLayout& row, QWidget& window) {
    QObject* element = nullptr;
    switch (row.kind) {
    case ElementKind::TextBox:
        element = CreateTextBox(row, window);
        break;
    case ElementKind::PushButton:
        element = CreateButton(row, window);
        break;
    case ElementKind::ComboBox:
        element = CreateComboBox(row, window);
        break;
    case ElementKind::Timer:
        element = new Timer(&window);
        break;
    case ElementKind::Player:
        element = new MusicPlayer(&window);  // never seen: its place is kept in the table only
        break;
    case ElementKind::Label:
        element = CreateLabel(row, window);
        break;
    }
    element->setObjectName(ToQString(row.objectName));
    return element;
}

}  // namespace window
