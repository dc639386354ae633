#pragma once

#include <QStringList>
#include <string_view>

namespace window {

// tsifrokrut --practice [FACT...]: the practice drill of the facts the
// pupil's journal says are not yet known, or of the facts named ("7x8",
// "56:8", "5+7", "12-5").
inline constexpr std::string_view PracticeOption = "--practice";

// Runs the practice window until it is closed; the exit status.
int RunPractice(const QStringList& arguments);

}  // namespace window
