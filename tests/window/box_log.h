#pragma once

#include <string>
#include <vector>

#include "drill/elements.h"
#include "window/message_boxes.h"

struct ShownBox {
    drill::BoxKind kind;
    std::string title;
    std::string text;
    drill::BoxStyle style;
    drill::BoxAnswer answer;
};

// Stands between the drill and the window's message boxes and notes every
// box the drill shows, with the answer it got.
class BoxLog final : public drill::MessageBoxes {
public:
    BoxLog() = default;
    explicit BoxLog(window::MessageBoxes& boxes) : boxes_(&boxes) {}

    void ShowWith(window::MessageBoxes& boxes) { boxes_ = &boxes; }

    drill::BoxAnswer Show(drill::BoxKind kind, const std::string& text, drill::BoxStyle style,
                          const std::string& title) override {
        const drill::BoxAnswer answer = boxes_->Show(kind, text, style, title);
        shown_.push_back({kind, title, text, style, answer});
        return answer;
    }

    const std::vector<ShownBox>& Shown() const { return shown_; }

private:
    window::MessageBoxes* boxes_ = nullptr;
    std::vector<ShownBox> shown_;
};
