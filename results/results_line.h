#pragma once

#include <string>
#include <string_view>

#include "drill/results_log.h"

namespace results {

// The results line of one finished drill, in UTF-8 and ended by CR LF:
// "‹date›, ‹time›. ‹operation›-‹level›, ‹minutes› мин., примеров: ‹answered›,
// решено правильно: ‹right›."
std::string ResultsLine(std::string_view date, std::string_view time,
                        const drill::DrillOutcome& outcome);

}  // namespace results
