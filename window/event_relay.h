#pragma once

#include <QMetaObject>
#include <QObject>
#include <type_traits>

namespace window {

// Connects a Qt signal of the element to a handler of the form; a handler
// that takes an argument (the key code) gets the signal's first one.
template <typename Form, typename Kind, auto Signal, auto Handler>
QMetaObject::Connection Relay(QObject& element, Form& form) {
    auto* sender = qobject_cast<Kind*>(&element);
    if constexpr (std::is_invocable_v<decltype(Handler), Form&, int>)
        return QObject::connect(sender, Signal, sender, [&form](int argument) { (form.*Handler)(argument); });
    else
        return QObject::connect(sender, Signal, sender, [&form] { (form.*Handler)(); });
}

}  // namespace window
