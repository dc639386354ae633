#pragma once

#include <deque>
#include <string>

#include "drill/elements.h"

class QWidget;

namespace window {

// Modal message boxes without an icon, with the buttons "ОК" or "Да" and
// "Нет" ("Да" the default).
//
// Tests can queue the answers the next boxes get; a box answered from the
// queue never appears on the screen.
class MessageBoxes final : public drill::MessageBoxes {
public:
    static constexpr std::string_view OkLabel = "ОК";
    static constexpr std::string_view YesLabel = "Да";
    static constexpr std::string_view NoLabel = "Нет";

    // Boxes sit over `owner` once it is on the screen, and in the middle of
    // the screen before that.
    explicit MessageBoxes(QWidget& owner);

    int Show(const std::string& text, drill::BoxStyle style, const std::string& title) override;

    void AnswerNext(int answer) { queued_.push_back(answer); }

private:
    int ShowOnScreen(const std::string& text, drill::BoxStyle style, const std::string& title);

    QWidget& owner_;
    std::deque<int> queued_;
};

}  // namespace window
