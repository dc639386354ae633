#pragma once

#include <deque>
#include <string>
#include <vector>

#include "drill/elements.h"
#include "drill/random_source.h"
#include "drill/results_log.h"

// A window that keeps the state each operation leaves behind and logs every
// operation, in order, as "<element>.<operation>(<argument>)".
namespace fake {

using Log = std::vector<std::string>;

inline std::string ColourText(drill::Colour c) {
    return (c.isSystem ? "sys:" : "bgr:") + std::to_string(c.value);
}

class Element {
public:
    Element(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

protected:
    void Record(const std::string& operation, const std::string& argument = "") const {
        log_.push_back(name_ + "." + operation + "(" + argument + ")");
    }

private:
    std::string name_;
    Log& log_;
};

struct Form : Element, drill::WindowElement {
    using Element::Element;
    std::string caption = "Цифрокрут!";
    drill::Colour back = drill::colours::ButtonFace;
    bool unloaded = false;
    int terminatedWith = 0;
    void SetCaption(const std::string& c) override { caption = c; Record("SetCaption", c); }
    void SetBackColour(drill::Colour c) override { back = c; Record("SetBackColour", ColourText(c)); }
    void Unload() override { unloaded = true; Record("Unload"); }
    void Terminate(int status) override { terminatedWith = status; Record("Terminate", std::to_string(status)); }
};

struct Label : Element, drill::LabelElement {
    Label(std::string name, Log& log, std::string initial = "")
        : Element(std::move(name), log), caption(std::move(initial)) {}
    std::string caption;
    drill::Colour fore = drill::colours::DarkBlue;
    void SetCaption(const std::string& c) override { caption = c; Record("SetCaption", c); }
    void SetForeColour(drill::Colour c) override { fore = c; Record("SetForeColour", ColourText(c)); }
};

struct TextBox : Element, drill::TextBoxElement {
    using Element::Element;
    std::string text;
    bool enabled = false;
    bool focused = false;
    std::string Text() const override { Record("Text"); return text; }
    void SetText(const std::string& t) override { text = t; Record("SetText", t); }
    void SetEnabled(bool e) override { enabled = e; Record("SetEnabled", e ? "1" : "0"); }
    void SetFocus() override { focused = true; Record("SetFocus"); }
};

struct ComboBox : Element, drill::ComboBoxElement {
    using Element::Element;
    bool enabled = true;
    std::string text;
    int index = -1;
    void SetEnabled(bool e) override { enabled = e; Record("SetEnabled", e ? "1" : "0"); }
    void SetText(const std::string& t) override { text = t; index = -1; Record("SetText", t); }
    int ListIndex() const override { return index; }
};

struct Button : Element, drill::ButtonElement {
    using Element::Element;
    bool visible = true;
    void SetVisible(bool v) override { visible = v; Record("SetVisible", v ? "1" : "0"); }
};

struct Timer : Element, drill::TimerElement {
    using Element::Element;
    bool enabled = false;
    void SetEnabled(bool e) override { enabled = e; Record("SetEnabled", e ? "1" : "0"); }
};

struct Player : Element, drill::PlayerElement {
    using Element::Element;
    std::string url;
    void SetUrl(const std::string& u) override { url = u; Record("SetUrl", u); }
    void Close() override { url.clear(); Record("Close"); }
};

struct ShownBox {
    drill::BoxKind kind;
    std::string text;
    drill::BoxStyle style;
    std::string title;
    bool timerWasEnabled;
};

// Answers boxes from a queue (OK for an OK box, Yes for a Yes/No box once the
// queue runs dry) and remembers what each box said.
struct BoxRecorder : Element, drill::MessageBoxes {
    BoxRecorder(Log& log, const Timer& timer) : Element("boxes", log), timer_(timer) {}
    std::vector<ShownBox> shown;
    std::deque<drill::BoxAnswer> answers;
    drill::BoxAnswer Show(drill::BoxKind kind, const std::string& text, drill::BoxStyle style,
                          const std::string& title) override {
        shown.push_back({kind, text, style, title, timer_.enabled});
        Record("Show", title + "|" + text);
        if (style == drill::BoxStyle::OkOnly) return drill::BoxAnswer::Ok;
        if (answers.empty()) return drill::BoxAnswer::Yes;
        const drill::BoxAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

private:
    const Timer& timer_;
};

// Hands out the draws it is given, then repeats the last one.
class FixedRandom : public drill::RandomSource {
public:
    explicit FixedRandom(std::vector<double> draws = {0.0}) : draws_(std::move(draws)) {}
    void Seed(double secondsSinceMidnight) override { seeds.push_back(secondsSinceMidnight); }
    double Draw() override {
        const double r = draws_[std::min(next_, draws_.size() - 1)];
        ++next_;
        ++drawn;
        return r;
    }
    void SetDraws(std::vector<double> draws) { draws_ = std::move(draws); next_ = 0; }
    std::vector<double> seeds;
    std::size_t drawn = 0;

private:
    std::vector<double> draws_;
    std::size_t next_ = 0;
};

class Results : public drill::ResultsLog {
public:
    explicit Results(Log& log) : log_(log) {}
    drill::ResultsFailure openFailure;
    drill::ResultsFailure appendFailure;
    std::vector<drill::DrillOutcome> lines;
    bool open = false;
    int closes = 0;
    drill::ResultsFailure Open() override {
        log_.push_back("Results.Open()");
        if (!openFailure) open = true;
        return openFailure;
    }
    drill::ResultsFailure Append(const drill::DrillOutcome& outcome) override {
        log_.push_back("Results.Append()");
        if (appendFailure) return appendFailure;
        lines.push_back(outcome);
        return std::nullopt;
    }
    void Close() override { log_.push_back("Results.Close()"); open = false; ++closes; }

private:
    Log& log_;
};

// The whole window with its elements, as the handlers see it.
struct Window {
    Log log;
    Form window{"window", log};
    Label hint{"hint", log, "Введите ответ и нажмите \"Enter\""};
    Label problem{"problem", log};
    Label operationCaption{"operationCaption", log, "Выберите действие"};
    Label levelCaption{"levelCaption", log, "Уровень"};
    Label minutesCaption{"minutesCaption", log, "Время, мин."};
    Label secondsCaption{"secondsCaption", log, "Прошло времени, с"};
    TextBox answerBox{"answerBox", log};
    TextBox secondsBox{"secondsBox", log};
    ComboBox operationList{"operationList", log};
    ComboBox levelList{"levelList", log};
    ComboBox minutesList{"minutesList", log};
    Button startButton{"startButton", log};
    Timer clock{"clock", log};
    Player music{"music", log};
    BoxRecorder boxes{log, clock};

    drill::WindowElements elements() {
        return {window, hint, problem, operationCaption, levelCaption, minutesCaption, secondsCaption,
                answerBox, secondsBox, operationList, levelList, minutesList, startButton, clock, music,
                boxes};
    }
};

}  // namespace fake
