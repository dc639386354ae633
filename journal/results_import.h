#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "local_store.h"
#include "stored_drill.h"

namespace journal {

// The drills of a results file, one per line the program could have
// written, without answers; lines it cannot have written are counted.
struct ResultsFileDrills {
    std::vector<StoredDrill> drills;
    std::uint32_t skipped = 0;
};

// Reads the bytes of a results file: Windows-1251, lines ended by CR LF.
// Each line was written when the summary was answered, so that is when its
// drill ended; it began the drill's minutes before. A drill's UUID comes
// from the pupil, the line and how often the same line came before it, so
// that the same file always gives the same drills. `localeName` is the
// locale the dates were most likely written in (empty: the system's).
ResultsFileDrills ReadResultsFile(std::string_view bytes, const std::string& pupil, const std::string& machine,
                                  std::string_view localeName = {});

struct ImportOutcome {
    bool alreadyImported = false;
    std::uint32_t added = 0;
    std::uint32_t skipped = 0;
};

// Imports the results file into the journal once: a file already imported,
// by its full path, is left alone, and a drill already in the journal is
// not added again. A file that is not there, or is no plain file, counts as
// imported empty, since every line written to it later is of a drill the
// journal keeps itself. For the same reason a line written after the second
// `journalKeepsFrom` falls in, and before now, is left out: the journal
// holds that drill with its answers.
StoreFailureIfAny ImportResultsFile(LocalStore& store, const std::filesystem::path& file, const std::string& pupil,
                              const std::string& machine, WallTime journalKeepsFrom, ImportOutcome& outcome);

}  // namespace journal
