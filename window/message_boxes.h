#pragma once

#include <deque>
#include <string>
#include <vector>

#include "drill/elements.h"

class QWidget;

namespace window {

struct ShownBox {
    std::string title;
    std::string text;
    drill::BoxStyle style;
    int answer;
};

// Modal message boxes without an icon, with the buttons "ОК" or "Да" and
// "Нет" ("Да" the default). Each box is remembered with the answer it got.
//
// Tests can queue the answers the next boxes get; a box answered from the
// queue is remembered like any other but never appears on the screen.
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
    const std::vector<ShownBox>& Shown() const { return shown_; }

private:
    int ShowOnScreen(const std::string& text, drill::BoxStyle style, const std::string& title);

    QWidget& owner_;
    std::deque<int> queued_;
    std::vector<ShownBox> shown_;
};

}  // namespace window
