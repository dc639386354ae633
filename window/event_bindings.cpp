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

// After each row, the name the event has where the identifiers come from.
const std::array<EventBinding, 8> EventBindings{{
    {"Form1", Relay<MainWindow, &MainWindow::loading, &DrillForm::OnLoad>},            // Load
    {"Form1", Relay<MainWindow, &MainWindow::unloading, &DrillForm::OnUnload>},        // Unload
    {"Combo1", Relay<ComboBox, &ComboBox::picked, &DrillForm::OnOperationPicked>},     // Click
    {"Combo2", Relay<ComboBox, &ComboBox::picked, &DrillForm::OnLevelPicked>},         // Click
    {"Combo3", Relay<ComboBox, &ComboBox::picked, &DrillForm::OnMinutesPicked>},       // Click
    {"Command1", Relay<PictureButton, &PictureButton::clicked, &DrillForm::OnStart>},  // Click
    {"Text1", Relay<TextBox, &TextBox::keyPressed, &DrillForm::OnAnswerKey>},          // KeyPress
    {"Timer1", Relay<Timer, &Timer::timeout, &DrillForm::OnTick>},                     // Timer
}};

void BindEvents(MainWindow& window, DrillForm& form) {
    for (const EventBinding& binding : EventBindings) binding.connect(window.ElementNamed(binding.element), form);
}

}  // namespace window
