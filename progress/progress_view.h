#pragma once

namespace progress {

// Shows the progress view over the pupil's journal and runs it to its
// close, giving the exit status.
int RunProgressView();

// The same with the teacher's class page first (tsifrokrut --class).
int RunClassView();

}  // namespace progress
