#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "stored_drill.h"

namespace journal {

// Every drill as CSV in UTF-8, lines ended by CR LF, with a header row:
// pupil, start (the machine's local time), operation, level, minutes,
// problems, right answers and how the drill ended.
std::string DrillsCsv(const std::vector<StoredDrill>& drills);

// Writes every drill of the journal `journalFile` to `csvFile`. Nothing, or
// why it could not, in Russian. A journal that is not there yet gives the
// header row alone.
std::optional<std::string> ExportCsv(const std::filesystem::path& journalFile,
                                     const std::filesystem::path& csvFile);

}  // namespace journal
