#include "event_bindings.h"

#include "combo_box.h"
#include "event_relay.h"
#include "picture_button.h"
#include "text_box.h"
#include "timer.h"

namespace window {

namespace {

using drill::DrillForm;

template <typename Kind, auto Signal, auto Handler>
QMetaObject::Connection ToDrill(QObject& element, DrillForm& form) {
    return Relay<DrillForm, Kind, Signal, Handler>(element, form);
}

}  // namespace

// After each row, the name the event has where the identifiers come from.
const std::array<EventBinding, 8> EventBindings{{
    {"Form1", ToDrill<MainWindow, &MainWindow::loading, &DrillForm::OnLoad>},            // Load
    {"Form1", ToDrill<MainWindow, &MainWindow::unloading, &DrillForm::OnUnload>},        // Unload
    {"Combo1", ToDrill<ComboBox, &ComboBox::picked, &DrillForm::OnOperationPicked>},     // Click
    {"Combo2", ToDrill<ComboBox, &ComboBox::picked, &DrillForm::OnLevelPicked>},         // Click
    {"Combo3", ToDrill<ComboBox, &ComboBox::picked, &DrillForm::OnMinutesPicked>},       // Click
    {"Command1", ToDrill<PictureButton, &PictureButton::clicked, &DrillForm::OnStart>},  // Click
    {"Text1", ToDrill<TextBox, &TextBox::keyPressed, &DrillForm::OnAnswerKey>},          // KeyPress
    {"Timer1", ToDrill<Timer, &Timer::timeout, &DrillForm::OnTick>},                     // Timer
}};

void BindEvents(MainWindow& window, DrillForm& form) {
    for (const EventBinding& binding : EventBindings) binding.connect(window.ElementNamed(binding.element), form);
}

}  // namespace window
