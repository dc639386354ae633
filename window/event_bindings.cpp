#include "event_bindings.h"

#include <type_traits>

#include "combo_box.h"
#include "picture_button.h"
#include "text_box.h"
#include "timer.h"

namespace window {

namespace {

using drill::DrillForm;

// Connects a Qt signal of the element to a handler of the form; a handler
// that takes an argument (the key code) gets the signal's first one.
template <typename Kind, auto Signal, auto Handler>
QMetaObject::Connection Relay(QObject& element, DrillForm& form) {
    auto* sender = qobject_cast<Kind*>(&element);
    if constexpr (std::is_invocable_v<decltype(Handler), DrillForm&, int>)
        return QObject::connect(sender, Signal, sender, [&form](int argument) { (form.*Handler)(argument); });
    else
        return QObject::connect(sender, Signal, sender, [&form] { (form.*Handler)(); });
}

}  // namespace

const std::array<EventBinding, 8> EventBindings{{
    {"Form1", "Load", Relay<MainWindow, &MainWindow::loading, &DrillForm::OnLoad>},
    {"Form1", "Unload", Relay<MainWindow, &MainWindow::unloading, &DrillForm::OnUnload>},
    {"Combo1", "Click", Relay<ComboBox, &ComboBox::picked, &DrillForm::OnOperationPicked>},
    {"Combo2", "Click", Relay<ComboBox, &ComboBox::picked, &DrillForm::OnLevelPicked>},
    {"Combo3", "Click", Relay<ComboBox, &ComboBox::picked, &DrillForm::OnMinutesPicked>},
    {"Command1", "Click", Relay<PictureButton, &PictureButton::clicked, &DrillForm::OnStart>},
    {"Text1", "KeyPress", Relay<TextBox, &TextBox::keyPressed, &DrillForm::OnAnswerKey>},
    {"Timer1", "Timer", Relay<Timer, &Timer::timeout, &DrillForm::OnTick>},
}};

void BindEvents(MainWindow& window, DrillForm& form) {
    for (const EventBinding& binding : EventBindings) binding.connect(window.ElementNamed(binding.element), form);
}

}  // namespace window
