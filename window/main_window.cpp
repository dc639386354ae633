#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "accessible_names.h"
#include "combo_box.h"
#include "drill/messages.h"
#include "element_factory.h"
#include "label.h"
#include "layout.h"
#include "music_player.h"
#include "picture_button.h"
#include "pictures.h"
#include "qt_colour.h"
#include "qt_text.h"
#include "text_box.h"
#include "timer.h"

namespace window {

namespace {

const QEvent::Type PrepareToShowEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A sizable frame with a close button but no minimize or maximize button.
constexpr Qt::WindowFlags FrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, FrameFlags) {
    setObjectName(ToQString(WindowObjectName));
    setWindowTitle(ToQString(drill::messages::StartCaption));
    resize(TwipsToPixels(ClientWidthTwips), TwipsToPixels(ClientHeightTwips));
    SetBackColour(drill::colours::ButtonFace);

    for (const ElementLayout& row : Layout) CreateElement(row, *this);
    NameElements(*this);
    ArrangeTabOrder();
}

QObject& MainWindow::Element(std::string_view role) {
    if (role == WindowRole) return *this;
    for (const ElementLayout& row : Layout)
        if (row.role == role) return ElementNamed(row.objectName);
    MissingElement(role);
}

QObject& MainWindow::ElementNamed(std::string_view objectName) {
    if (objectName == WindowObjectName) return *this;
    auto* element = findChild<QObject*>(ToQString(objectName), Qt::FindDirectChildrenOnly);
    if (element == nullptr) MissingElement(objectName);
    return *element;
}

void MainWindow::MissingElement(std::string_view what) {
    qFatal("The window has no element %s of the kind asked for", ToQString(what).toUtf8().constData());
}

drill::WindowElements MainWindow::Elements(drill::MessageBoxes& boxes) {
    return drill::WindowElements{
        .window = *this,
        .hint = Element<Label>("hint"),
        .problem = Element<Label>("problem"),
        .operationCaption = Element<Label>("operationCaption"),
        .levelCaption = Element<Label>("levelCaption"),
        .minutesCaption = Element<Label>("minutesCaption"),
        .secondsCaption = Element<Label>("secondsCaption"),
        .answerBox = Element<TextBox>("answerBox"),
        .secondsBox = Element<TextBox>("secondsBox"),
        .operationList = Element<ComboBox>("operationList"),
        .levelList = Element<ComboBox>("levelList"),
        .minutesList = Element<ComboBox>("minutesList"),
        .startButton = Element<PictureButton>("startButton"),
        .clock = Element<Timer>("clock"),
        .music = Element<MusicPlayer>("music"),
        .boxes = boxes,
    };
}

// Tab moves through the elements that can hold the focus in the order of
// their tab indexes; disabled and hidden ones are passed over.
void MainWindow::ArrangeTabOrder() {
    std::vector<const ElementLayout*> rows;
    for (const ElementLayout& row : Layout)
        if (row.tabIndex) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return *a->tabIndex < *b->tabIndex; });

    QWidget* previous = nullptr;
    for (const ElementLayout* row : rows) {
        auto* widget = qobject_cast<QWidget*>(&ElementNamed(row->objectName));
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
}

// The welcome box that Load shows needs neither the window's icon nor its
// elements' faces, so the box comes up before they are read: they are read
// once the box is painted, while the pupil reads it, or else (the box never
// painted) once Load is over.
bool MainWindow::Open() {
    QCoreApplication::instance()->installEventFilter(this);
    emit loading();
    QCoreApplication::instance()->removeEventFilter(this);
    if (terminationStatus_) return false;
    PrepareToShow();
    show();
    Element<ComboBox>("operationList").setFocus(Qt::OtherFocusReason);
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && qobject_cast<QMessageBox*>(watched) != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Posted at low priority, it comes after the box's painting is done.
        QCoreApplication::postEvent(this, new QEvent(PrepareToShowEvent), Qt::LowEventPriority);
    }
    return false;
}

void MainWindow::customEvent(QEvent* event) {
    if (event->type() == PrepareToShowEvent) PrepareToShow();
}

void MainWindow::PrepareToShow() {
    if (preparedToShow_) return;
    preparedToShow_ = true;
    // Every size of the icon read now: the window's frame asks for them all
    // when it first shows.
    const QIcon icon = pictures::Picture(pictures::Icon);
    for (const QSize& size : icon.availableSizes()) icon.pixmap(size);
    setWindowIcon(icon);
    LetterElements(*this);
    Element<PictureButton>("startButton").Picture();
}

void MainWindow::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

// The colour is painted by the window itself, so it shows behind the
// labels and leaves the boxes, the lists and the button their own colours.
void MainWindow::SetBackColour(drill::Colour colour) {
    backColour_ = ToQColor(colour);
    update();
}

void MainWindow::Unload() { close(); }

void MainWindow::Terminate(int exitStatus) {
    terminationStatus_ = exitStatus;
    StopTimers();
    hide();
    QCoreApplication::exit(exitStatus);
}

// An unloaded window's timer ticks no more, even if a tick is already due
// before the program has wound down.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        unloaded_ = true;
        StopTimers();
        emit unloading();
    }
    event->accept();
}

void MainWindow::StopTimers() {
    for (auto* timer : findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) timer->stop();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColour_);
}

}  // namespace window
