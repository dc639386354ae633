#pragma once

class QWidget;

namespace progress {

// Qt on Linux names a drop-down list after its item and a tab bar after its
// page, and leaves the list's name to its caption; a screen reader then
// says «Весь класс» where the parent needs «Ученик». Within `window`, a list
// or a tab bar given an accessible name is presented by that name, its item
// or page as its value and its tabs as its children; `window` itself is
// presented as a window.
void PresentByOwnNames(QWidget* window);

}  // namespace progress
