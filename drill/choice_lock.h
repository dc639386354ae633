#pragma once

#include "colour.h"
#include "elements.h"

namespace drill {

// Locking greys the caption and disables the list; unlocking gives the
// caption the button-text colour, enables the list and empties its field.
inline void SetChoiceLocked(LabelElement& caption, ComboBoxElement& list, bool locked) {
    if (locked) {
        caption.SetForeColour(colours::GrayText);
        list.SetEnabled(false);
    } else {
        caption.SetForeColour(colours::ButtonText);
        list.SetEnabled(true);
        list.SetText("");
    }
}

}  // namespace drill
