#include "practice_program.h"

#include <array>
#include <string_view>

#include "combo_box.h"
#include "event_relay.h"
#include "label.h"
#include "picture_button.h"
#include "text_box.h"
#include "timer.h"

namespace window {

namespace {

using practice::PracticeForm;

struct PracticeBinding {
    std::string_view element;
    QMetaObject::Connection (*connect)(QObject& element, PracticeForm& form);
};

template <typename Kind, auto Signal, auto Handler>
QMetaObject::Connection ToPractice(QObject& element, PracticeForm& form) {
    return Relay<PracticeForm, Kind, Signal, Handler>(element, form);
}

// The drill's event table less the level list, which a practice has not.
const std::array<PracticeBinding, 7> PracticeBindings{{
    {"Form1", ToPractice<MainWindow, &MainWindow::loading, &PracticeForm::OnLoad>},
    {"Form1", ToPractice<MainWindow, &MainWindow::unloading, &PracticeForm::OnUnload>},
    {"Combo1", ToPractice<ComboBox, &ComboBox::picked, &PracticeForm::OnOperationPicked>},
    {"Combo3", ToPractice<ComboBox, &ComboBox::picked, &PracticeForm::OnMinutesPicked>},
    {"Command1", ToPractice<PictureButton, &PictureButton::clicked, &PracticeForm::OnStart>},
    {"Text1", ToPractice<TextBox, &TextBox::keyPressed, &PracticeForm::OnAnswerKey>},
    {"Timer1", ToPractice<Timer, &Timer::timeout, &PracticeForm::OnTick>},
}};

}  // namespace

TimedAnswerPause::TimedAnswerPause() {
    timer_.setSingleShot(true);
    timer_.setInterval(ShownMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) done();
    });
}

void TimedAnswerPause::Start(std::function<void()> done) {
    done_ = std::move(done);
    timer_.start();
}

void TimedAnswerPause::Stop() {
    timer_.stop();
    done_ = nullptr;
}

PracticeProgram::PracticeProgram(drill::DrillJournal& journal, practice::PracticeSources sources)
    : form(window.Elements(), pause, journal, std::move(sources)) {
    Prepare();
}

PracticeProgram::PracticeProgram(drill::DrillJournal& journal, practice::PracticeSources sources,
                                 drill::MessageBoxes& boxes)
    : form(window.Elements(boxes), pause, journal, std::move(sources)) {
    Prepare();
}

void PracticeProgram::Prepare() {
    window.Element<Label>("levelCaption").hide();
    window.Element<ComboBox>("levelList").hide();
    auto& operations = window.Element<ComboBox>("operationList");
    while (operations.count() > static_cast<int>(practice::PracticeOperationCount))
        operations.removeItem(operations.count() - 1);
    for (const PracticeBinding& binding : PracticeBindings) binding.connect(window.ElementNamed(binding.element), form);
}

}  // namespace window
