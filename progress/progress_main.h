#pragma once

#include <QStringList>
#include <optional>

namespace progress {

inline constexpr const char* ProgressOption = "--progress";

// With --progress among the arguments, shows the progress view over the
// pupil's journal and runs it to its close, giving the exit status; without,
// nothing.
std::optional<int> RunProgressViewIfAsked(const QStringList& arguments);

}  // namespace progress
