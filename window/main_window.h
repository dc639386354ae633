#pragma once

#include <QColor>
#include <QWidget>
#include <optional>
#include <string_view>

#include "drill/elements.h"
#include "message_boxes.h"

namespace window {

// The program's one window, with the elements of the layout table on
// it. It raises Load before it is first shown and Unload once when it
// closes, however it is closed.
class MainWindow final : public QWidget, public drill::WindowElement {
    Q_OBJECT
public:
    MainWindow();

    // Every element by its role in the layout table ("answerBox", "clock"
    // ...); "window" is the window itself.
    QObject& Element(std::string_view role);
    template <typename Kind>
    Kind& Element(std::string_view role) {
        auto* element = qobject_cast<Kind*>(&Element(role));
        if (element == nullptr) MissingElement(role);
        return *element;
    }
    // The element whose Qt object name is the given identifier.
    QObject& ElementNamed(std::string_view objectName);
    drill::WindowElements Elements() { return Elements(boxes_); }
    // The elements, with the drill's boxes shown through `boxes`.
    drill::WindowElements Elements(drill::MessageBoxes& boxes);
    MessageBoxes& Boxes() { return boxes_; }

    // Raises Load, then shows the window with the focus on the operation
    // list. False when the program was ended during Load; the window then
    // never appears.
    bool Open();
    std::optional<int> TerminationStatus() const { return terminationStatus_; }
    QColor BackColour() const { return backColour_; }

    void SetCaption(const std::string& caption) override;
    void SetBackColour(drill::Colour colour) override;
    void Unload() override;
    void Terminate(int exitStatus) override;

signals:
    void loading();
    void unloading();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[noreturn]] static void MissingElement(std::string_view what);
    void ArrangeTabOrder();
    void StopTimers();
    // Reads the icon, the elements' faces and the Start picture.
    void PrepareToShow();

    MessageBoxes boxes_{*this};
    QColor backColour_;
    bool unloaded_ = false;
    bool preparedToShow_ = false;
    std::optional<int> terminationStatus_;
};

}  // namespace window
