#pragma once

#include <QMetaObject>
#include <array>
#include <string_view>

#include "drill/drill_form.h"
#include "main_window.h"

namespace window {

// One event of one element, and what hands it to its handler.
struct EventBinding {
    std::string_view element;
    QMetaObject::Connection (*connect)(QObject& element, drill::DrillForm& form);
};

extern const std::array<EventBinding, 8> EventBindings;

// Hands every event of the table to its handler, for as long as the window
// lives.
void BindEvents(MainWindow& window, drill::DrillForm& form);

}  // namespace window
