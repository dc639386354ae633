#pragma once

#include <QString>
#include <optional>

#include "stored_drill.h"

// How the journal's columns spell times, endings and origins.
namespace journal {

// UTC as ISO 8601 with milliseconds: "2026-12-13T01:56:04.123Z".
QString UtcText(const WallTime& time);
std::optional<WallTime> FromUtcText(const QString& text, int offsetSeconds);

QString EndingText(Ending ending);  // "unfinished", "time-up", "closed"
std::optional<Ending> EndingFrom(const QString& text);

QString OriginText(Origin origin);  // "drill", "import", "practice"
std::optional<Origin> OriginFrom(const QString& text);

}  // namespace journal
