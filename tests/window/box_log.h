#pragma once

#include <string>
#include <vector>

#include "drill/elements.h"
#include "window/message_boxes.h"

struct ShownBox {
    std::string title;
    std::string text;
    drill::BoxStyle style;
    int answer;
};

// Stands between the drill and the window's message boxes and notes every
// box the drill shows, with the answer it got.
class BoxLog final : public drill::MessageBoxes {
public:
    BoxLog() = default;
    explicit BoxLog(window::MessageBoxes& boxes) : boxes_(&boxes) {}

    void ShowWith(window::MessageBoxes& boxes) { boxes_ = &boxes; }

    int Show(const std::string& text, drill::BoxStyle style, const std::string& title) override {
        const int answer = boxes_->Show(text, style, title);
        shown_.push_back({title, text, style, answer});
        return answer;
    }

    const std::vector<ShownBox>& Shown() const { return shown_; }

private:
    window::MessageBoxes* boxes_ = nullptr;
    std::vector<ShownBox> shown_;
};
