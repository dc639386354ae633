#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fault_log.h"

namespace journal {

// The journal's faults outlive the run in a small note of their own, so that
// the progress view can show them later: a journal that cannot be opened or
// written leaves no other trace. The note lives in the cache folder rather
// than beside the journal, since a read-only or broken data folder is one of
// the faults it tells of. It keeps only the latest faults.
std::filesystem::path FaultNoteFile();

// Adds a fault to the note, making its folder if need be. A note that
// cannot be written is let be: the fault has gone to standard error too.
void NoteFault(const std::filesystem::path& note, const Fault& fault);

// The faults in the note, oldest first; lines it cannot read are passed over.
std::vector<Fault> NotedFaults(const std::filesystem::path& note);

// The sink of the program's fault log: standard error and the note. A note
// already there is kept to its owner from now on.
FaultLog::Sink StandardErrorAndNote(std::filesystem::path note = FaultNoteFile());

}  // namespace journal
